#pragma once

#include "platform/controlrequest.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/un.h>

// Every process that runs task lists on a desktop listens on a socket of its own,
// "<process id>.sock" in folder(): $XDG_RUNTIME_DIR/velmorin2, which only the user may enter.
// Plain system calls only, no toolkit: `velmorin2 --stop` reaches every run in a few
// milliseconds, and on Wayland that command is the stop key.
namespace velmorin::runregistry {

std::string folder();
std::string socketPath(pid_t pid);
// The address of the socket at PATH; nothing when the name is too long for one.
std::optional<sockaddr_un> socketAddress(const std::string& path);

// Makes folder() (and the runtime folder above it) when needed; false, with the reason, when
// either is not a folder that only this user can enter.
bool makeFolder(std::string& error);
// Removes the sockets in folder() whose process is gone.
void removeStaleSockets();
// The kernel's word that the other end of a connected socket is this user.
bool peerIsUser(int fd);

// What handing a request to every listener came to.
struct Delivery {
    int took = 0;                       // listeners whose run took it
    int idle = 0;                       // listeners with no run going
    std::vector<std::string> problems;  // listeners that answered nothing sensible, one text each
};

// Hands the request to every process listening in folder() at once, then waits up to
// `timeoutMs` for their answers. Sockets whose process is gone are removed on the way.
Delivery deliver(ControlRequest request, int timeoutMs = 1000);

// deliver(), with every problem and the lack of any run told on `err` as PROGRAM's messages.
// The exit status of a command that asked: 0 when a run took the request, 1 when none did.
int deliverAndReport(ControlRequest request, const char* program, std::FILE* err);

// The answers a listener gives, one line each.
inline constexpr std::string_view kTook = "ok\n";
inline constexpr std::string_view kIdle = "idle\n";
// A request is one short word and a line feed; anything longer is not ours.
inline constexpr std::size_t kMaxLine = 16;

}  // namespace velmorin::runregistry
