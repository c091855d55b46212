#include "platform/linux/runregistry.h"

#include "platform/speedrange.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace velmorin::runregistry {

namespace {

constexpr std::string_view kSuffix = ".sock";

std::string runtimeFolder() {
    if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given == '/')
        return given;
    // Without a runtime folder, a private one in the temporary folder, as Qt makes it.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    const passwd* user = getpwuid(getuid());
    return base + "/runtime-" + (user ? user->pw_name : std::to_string(getuid()));
}

// The folder exists, is a folder, and only the user can enter it.
bool privateFolder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        error = path + " は、このユーザーだけが入れるフォルダーではありません";
        return false;
    }
    return true;
}

bool allOf(std::string_view text, bool (*is)(char)) {
    return std::all_of(text.begin(), text.end(), is);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// A socket's name of ours: "<process id>-<hex>.sock", or an older version's "<process id>.sock".
bool isSocketName(std::string_view name) {
    if (!name.ends_with(kSuffix))
        return false;
    name.remove_suffix(kSuffix.size());
    const std::size_t dash = name.find('-');
    const std::string_view pid = name.substr(0, dash);
    if (pid.empty() || pid.size() > 10 || !allOf(pid, isDigit))
        return false;
    if (dash == std::string_view::npos)
        return true;
    const std::string_view tag = name.substr(dash + 1);
    return !tag.empty() && tag.size() <= 32 && allOf(tag, isHexDigit);
}

// Calls `visit(path)` for every socket of ours in the folder.
template <typename Visit>
void eachSocket(const std::string& folder, const Visit& visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (isSocketName(entry->d_name))
            visit(folder + '/' + entry->d_name);
    }
    closedir(dir);
}

// A connection to the socket at PATH, made without waiting; -1 with errno when there is none.
int connectTo(const std::string& path) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Sixteen hex digits that no other process picks: the kernel's random bytes, or the time to the
// nanosecond while its pool is not ready yet.
std::string randomTag() {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U +
               static_cast<std::uint64_t>(now.tv_nsec);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    return hex;
}

long long nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

// One listener as a delivery sees it.
struct Peer {
    enum class State : std::uint8_t { Queued, Asked, Done };
    std::string path;
    State state = State::Queued;
    int fd = -1;
    bool hungUp = false;
    std::string answer;
};

// Connects to the peer and hands it the request. A listener whose queue is full stays queued;
// one nobody listens on any more is removed.
void handOver(Peer& peer, const std::string& message, Delivery& delivery) {
    peer.fd = connectTo(peer.path);
    if (peer.fd < 0) {
        if (errno == EAGAIN)
            return;
        if (errno == ECONNREFUSED)
            unlink(peer.path.c_str());
        else if (errno != ENOENT)
            delivery.problems.push_back(peer.path + ": " + std::strerror(errno));
        peer.state = Peer::State::Done;
        return;
    }
    if (!peerIsUser(peer.fd) || send(peer.fd, message.data(), message.size(), MSG_NOSIGNAL) !=
                                    static_cast<ssize_t>(message.size())) {
        delivery.problems.push_back(peer.path + ": 依頼を渡せませんでした");
        close(peer.fd);
        peer.fd = -1;
        peer.state = Peer::State::Done;
        return;
    }
    peer.state = Peer::State::Asked;
}

// Reads what the peer has answered; done at a full line, a hang-up or more than a line.
void readAnswer(Peer& peer) {
    char bytes[kMaxLine];
    const ssize_t got = recv(peer.fd, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0)
        peer.answer.append(bytes, static_cast<std::size_t>(got));
    if (got > 0 && peer.answer.find('\n') == std::string::npos && peer.answer.size() < kMaxLine)
        return;
    peer.hungUp = got <= 0;
    close(peer.fd);
    peer.fd = -1;
    peer.state = Peer::State::Done;
}

// How often a full queue is tried again.
constexpr int kRetryMs = 5;
// Once a run has taken the request the outcome is settled; the others are waited for only this
// much longer, to be named when they keep silent. A live listener answers within milliseconds.
constexpr int kAfterTakenMs = 100;

}  // namespace

std::string folder() {
    return runtimeFolder() + "/velmorin2";
}

std::string socketPath() {
    return folder() + '/' + std::to_string(getpid()) + '-' + randomTag() + std::string(kSuffix);
}

std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool makeFolder(std::string& error) {
    // The session's runtime folder is the session's to keep; the one we make in the temporary
    // folder without it, and our own within either, must be ours alone.
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    const bool sessions = given && *given == '/';
    return (sessions || privateFolder(runtimeFolder(), error)) && privateFolder(folder(), error);
}

void removeStaleSockets() {
    eachSocket(folder(), [](const std::string& path) {
        // A live listener sees this connection end at once, having said nothing.
        if (const int fd = connectTo(path); fd >= 0)
            close(fd);
        else if (errno == ECONNREFUSED)
            unlink(path.c_str());
    });
}

bool peerIsUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

namespace {

// Hands MESSAGE to every listener at once, as deliver() says.
Delivery deliverMessage(const std::string& message, int timeoutMs) {
    Delivery delivery;
    const long long deadline = nowMs() + timeoutMs;
    // Until a run takes the request, every answer is waited for until the deadline.
    long long answersBy = deadline;
    bool taken = false;
    std::vector<Peer> peers;
    eachSocket(folder(), [&](const std::string& path) { peers.emplace_back().path = path; });

    // Every listener gets its request at once; their answers say whether a run took it.
    std::vector<pollfd> waiting;
    std::vector<Peer*> asked;
    for (;;) {
        bool queued = false;
        waiting.clear();
        asked.clear();
        for (Peer& peer : peers) {
            if (peer.state == Peer::State::Queued)
                handOver(peer, message, delivery);
            queued = queued || peer.state == Peer::State::Queued;
            if (peer.state == Peer::State::Asked) {
                waiting.push_back({.fd = peer.fd, .events = POLLIN, .revents = 0});
                asked.push_back(&peer);
            }
        }
        // A listener not reached yet is still tried until the deadline: its run is to stop too.
        const long long now = nowMs();
        if ((!queued && (waiting.empty() || now >= answersBy)) || now >= deadline)
            break;
        const long long left = (queued ? deadline : answersBy) - now;
        const int wait = static_cast<int>(queued ? std::min<long long>(left, kRetryMs) : left);
        if (poll(waiting.data(), waiting.size(), wait) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].revents == 0)
                continue;
            readAnswer(*asked[i]);
            if (asked[i]->answer == kTook && !taken) {
                taken = true;
                answersBy = std::min(deadline, nowMs() + kAfterTakenMs);
            }
        }
    }
    for (Peer& peer : peers) {
        const bool open = peer.fd >= 0;
        if (open)
            close(peer.fd);
        if (peer.answer == kTook)
            ++delivery.took;
        else if (peer.answer == kIdle || peer.answer == kNo)
            ++delivery.idle;
        else if (peer.state == Peer::State::Queued)
            delivery.unreached.push_back(peer.path);
        else if (open && peer.answer.empty())
            delivery.silent.push_back(peer.path);
        else if (open || peer.hungUp || !peer.answer.empty())
            delivery.problems.push_back(peer.path + ": 返事がありません");
    }
    return delivery;
}

// Hands MESSAGE to this one listener and waits up to TIMEOUT_MS for its whole answer.
void ask(Peer& peer, const std::string& message, int timeoutMs) {
    Delivery unused;
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        handOver(peer, message, unused);
        if (peer.state != Peer::State::Queued || nowMs() >= deadline)
            break;
        const timespec retry{.tv_sec = 0, .tv_nsec = kRetryMs * 1'000'000L};
        nanosleep(&retry, nullptr);
    }
    while (peer.state == Peer::State::Asked) {
        const long long left = deadline - nowMs();
        pollfd ready{.fd = peer.fd, .events = POLLIN, .revents = 0};
        if (left <= 0 || (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR))
            break;
        if (ready.revents != 0)
            readAnswer(peer);
    }
    if (peer.fd >= 0) {
        close(peer.fd);
        peer.fd = -1;
    }
}

}  // namespace

Delivery deliver(ControlRequest request, int timeoutMs) {
    return deliverMessage(std::string(controlRequestWord(request)) + '\n', timeoutMs);
}

Delivery deliverQuit(int timeoutMs) {
    return deliverMessage(std::string(kQuitWord) + '\n', timeoutMs);
}

std::string startLine(const StartRequest& start) {
    char speed[64];
    const auto written =
        std::to_chars(speed, speed + sizeof speed, start.speed, std::chars_format::fixed);
    return std::string(kStartWord) + std::string(speed, written.ptr) + ' ' + start.path + '\n';
}

std::optional<StartRequest> readStartLine(std::string_view line) {
    if (!line.starts_with(kStartWord))
        return std::nullopt;
    line.remove_prefix(kStartWord.size());
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> speed = runspeed::readPlain(line.substr(0, space));
    const std::string_view path = line.substr(space + 1);
    if (!speed || !path.starts_with('/') || path.find('\n') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.size() >= PATH_MAX)
        return std::nullopt;
    return StartRequest{.path = std::string(path), .speed = *speed};
}

StartDelivery deliverStart(const StartRequest& start, int timeoutMs) {
    StartDelivery delivery;
    const std::string message = startLine(start);
    std::vector<std::string> paths;
    eachSocket(folder(), [&](const std::string& path) { paths.push_back(path); });
    for (const std::string& path : paths) {
        Peer peer;
        peer.path = path;
        ask(peer, message, timeoutMs);
        if (peer.answer == kTook)
            delivery.outcome = StartOutcome::Started;
        else if (peer.answer == kBusy)
            delivery.outcome = StartOutcome::Busy;
        else if (peer.answer == kUnreadable)
            delivery.outcome = StartOutcome::Unreadable;
        else if (peer.state != Peer::State::Done)
            delivery.silent.push_back(path);
        // "no", or an older or foreign listener that knows no start: the next one is asked.
        if (delivery.outcome != StartOutcome::NoProgram)
            break;
    }
    return delivery;
}

int deliverAndReport(ControlRequest request, const char* program, std::FILE* err, int timeoutMs) {
    const Delivery delivery = deliver(request, timeoutMs);
    for (const std::string& problem : delivery.problems)
        std::fprintf(err, "%s: %s\n", program, problem.c_str());
    // The request waits in the socket of a stopped process, which acts on it once continued.
    for (const std::string& path : delivery.silent)
        std::fprintf(err,
                     "%s: %s: 応答しません。停止されたプロセスなら、再開したときに依頼を受け取り"
                     "ます\n",
                     program, path.c_str());
    for (const std::string& path : delivery.unreached)
        std::fprintf(err, "%s: %s: 応答しません。接続を受け付けないので、依頼は渡せませんでした\n",
                     program, path.c_str());
    if (delivery.took > 0)
        return kRunTookIt;
    if (!delivery.silent.empty() || !delivery.unreached.empty())
        return kRunDidNotAnswer;
    std::fprintf(err, "%s: 実行中のタスクはありません\n", program);
    return kNoRunGoing;
}

}  // namespace velmorin::runregistry
