#include "platform/linux/runregistry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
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

// The process id a socket's name gives, 0 for a name that is not one of ours.
pid_t pidOfSocket(std::string_view name) {
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
        return 0;
    name.remove_suffix(kSuffix.size());
    pid_t pid = 0;
    for (const char c : name) {
        if (c < '0' || c > '9' || pid > 100'000'000)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool processGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Calls `visit(path, pid)` for every socket of ours in the folder.
template <typename Visit>
void eachSocket(const std::string& folder, const Visit& visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (const pid_t pid = pidOfSocket(entry->d_name))
            visit(folder + '/' + entry->d_name, pid);
    }
    closedir(dir);
}

// A socket nobody listens on any more, left by a process that is gone.
void removeIfStale(const std::string& path, pid_t pid) {
    if (processGone(pid))
        unlink(path.c_str());
}

long long nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

}  // namespace

std::string folder() {
    return runtimeFolder() + "/velmorin2";
}

std::string socketPath(pid_t pid) {
    return folder() + '/' + std::to_string(pid) + std::string(kSuffix);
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
    eachSocket(folder(), removeIfStale);
}

bool peerIsUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

Delivery deliver(ControlRequest request, int timeoutMs) {
    Delivery delivery;
    struct Peer {
        int fd;
        std::string path;
        std::string answer;
    };
    std::vector<Peer> peers;
    const std::string message = std::string(controlRequestWord(request)) + '\n';
    eachSocket(folder(), [&](const std::string& path, pid_t pid) {
        const std::optional<sockaddr_un> address = socketAddress(path);
        if (!address)
            return;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
            if (errno == ECONNREFUSED || errno == ENOENT)
                removeIfStale(path, pid);
            else
                delivery.problems.push_back(path + ": " + std::strerror(errno));
            close(fd);
            return;
        }
        if (!peerIsUser(fd) || send(fd, message.data(), message.size(), MSG_NOSIGNAL) !=
                                   static_cast<ssize_t>(message.size())) {
            delivery.problems.push_back(path + ": 依頼を渡せませんでした");
            close(fd);
            return;
        }
        peers.push_back({fd, path, {}});
    });

    // Every listener has its request now; their answers say whether a run took it.
    const long long deadline = nowMs() + timeoutMs;
    std::vector<pollfd> waiting;
    for (;;) {
        waiting.clear();
        for (const Peer& peer : peers) {
            if (peer.fd >= 0)
                waiting.push_back({.fd = peer.fd, .events = POLLIN, .revents = 0});
        }
        const long long left = deadline - nowMs();
        if (waiting.empty() || left <= 0)
            break;
        if (poll(waiting.data(), waiting.size(), static_cast<int>(left)) < 0 && errno != EINTR)
            break;
        for (Peer& peer : peers) {
            if (peer.fd < 0)
                continue;
            char bytes[kMaxLine];
            const ssize_t got = recv(peer.fd, bytes, sizeof bytes, 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got > 0)
                peer.answer.append(bytes, static_cast<std::size_t>(got));
            if (got > 0 && peer.answer.find('\n') == std::string::npos &&
                peer.answer.size() < kMaxLine)
                continue;
            close(peer.fd);
            peer.fd = -1;
        }
    }
    for (Peer& peer : peers) {
        if (peer.fd >= 0)
            close(peer.fd);
        if (peer.answer == kTook)
            ++delivery.took;
        else if (peer.answer == kIdle)
            ++delivery.idle;
        else
            delivery.problems.push_back(peer.path + ": 返事がありません");
    }
    return delivery;
}

int deliverAndReport(ControlRequest request, const char* program, std::FILE* err) {
    const Delivery delivery = deliver(request);
    for (const std::string& problem : delivery.problems)
        std::fprintf(err, "%s: %s\n", program, problem.c_str());
    if (delivery.took > 0)
        return 0;
    std::fprintf(err, "%s: 実行中のタスクはありません\n", program);
    return 1;
}

}  // namespace velmorin::runregistry
