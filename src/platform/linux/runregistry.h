#pragma once

#include "platform/controlrequest.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/un.h>

// Every process that runs task lists on a desktop listens on a socket of its own in folder():
// $XDG_RUNTIME_DIR/velmorin2, which only the user may enter. A socket's name is
// "<process id>-<random hex>.sock": the process id alone is no name, since two sandboxed runs are
// each process 1 in a PID namespace of their own. Older versions' "<process id>.sock" are still
// reached. Plain system calls only, no toolkit: `velmorin2 --stop` reaches every run in a few
// milliseconds, and on Wayland that command is the stop key.
namespace velmorin::runregistry {

std::string folder();
// A new name in folder() for this process's socket, unlike any other live socket's.
std::string socketPath();
// The address of the socket at PATH; nothing when the name is too long for one.
std::optional<sockaddr_un> socketAddress(const std::string& path);

// Makes folder() (and the runtime folder above it) when needed; false, with the reason, when
// either is not a folder that only this user can enter.
bool makeFolder(std::string& error);
// Removes the sockets in folder() that refuse a connection: nobody listens on them any more. A
// process id in a name says nothing here; it may belong to another PID namespace.
void removeStaleSockets();
// The kernel's word that the other end of a connected socket is this user.
bool peerIsUser(int fd);

// What handing a request to every listener came to.
struct Delivery {
    int took = 0;                        // listeners whose run took it
    int idle = 0;                        // listeners with no run going
    std::vector<std::string> silent;     // took the request and gave no answer in time
    std::vector<std::string> unreached;  // their queue stayed full: the request is not there
    std::vector<std::string> problems;   // listeners that answered nothing sensible, one text each
};

// Hands the request to every process listening in folder() at once, then waits up to
// `timeoutMs` for their answers; once a run has taken it, the rest are waited for only a moment
// longer. A listener whose queue is full is tried again until the end of `timeoutMs`.
// Sockets nobody listens on are removed on the way.
Delivery deliver(ControlRequest request, int timeoutMs = 1000);

// The exit status of a command that handed a request on.
enum ExitStatus : int {
    kRunTookIt = 0,
    kNoRunGoing = 1,
    // 2 is a command line not understood.
    kRunDidNotAnswer = 3,  // none took it; a process (one stopped with SIGSTOP) did not answer
};

// deliver(), with every problem, every silent listener and the lack of any run told on `err` as
// PROGRAM's messages. A run that took the request outweighs one that did not answer.
int deliverAndReport(ControlRequest request, const char* program, std::FILE* err,
                     int timeoutMs = 1000);

// The answers a listener gives, one line each.
inline constexpr std::string_view kTook = "ok\n";
inline constexpr std::string_view kIdle = "idle\n";
// To a start: refused while a run goes, or the file cannot be read. "no", to a start or a quit:
// this process does not take them (velmorin2-run, a program that starts no files).
inline constexpr std::string_view kBusy = "busy\n";
inline constexpr std::string_view kUnreadable = "unreadable\n";
inline constexpr std::string_view kNo = "no\n";
// A request is one short word and a line feed; anything longer is not ours, except a start:
// "start <speed> <absolute path>\n", as long as a path may be.
inline constexpr std::size_t kMaxLine = 16;
inline constexpr std::string_view kStartWord = "start ";
inline constexpr std::size_t kMaxStartLine = PATH_MAX + 64;
inline constexpr std::string_view kQuitWord = "quit";

// A task file for a program to run, as a start line carries it.
struct StartRequest {
    std::string path;  // absolute; no line feed in it
    double speed = 1;
};
// The line of a start, its line feed included.
std::string startLine(const StartRequest& start);
// A start line without its line feed; nothing when it is not a well-formed start.
std::optional<StartRequest> readStartLine(std::string_view line);

// What handing a task file to the programs came to: the first program that answered took it,
// refused it or could not read it; none is a program that does not run (or starts no files).
enum class StartOutcome : std::uint8_t { Started, Busy, Unreadable, NoProgram };
struct StartDelivery {
    StartOutcome outcome = StartOutcome::NoProgram;
    std::vector<std::string> silent;  // listeners that said nothing in time
};
// Hands the start to ONE program: the listeners are asked one at a time until one answers
// ok, busy or unreadable; each is waited for up to `timeoutMs`. A listener that gives up on it
// acts on it no more, since it checks that the asker is still there.
StartDelivery deliverStart(const StartRequest& start, int timeoutMs = 1000);

// Asks every program to end, as its ﾌｧｲﾙ → 終了 would: `took` counts those that will.
Delivery deliverQuit(int timeoutMs = 1000);
// A listener closes a connection that has said nothing for this long, and holds at most this
// many at once (closing the oldest), so that connections left open never keep a request out.
inline constexpr int kQuietMs = 1500;
inline constexpr std::size_t kMaxConnections = 32;

}  // namespace velmorin::runregistry
