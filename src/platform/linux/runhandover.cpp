#include "platform/linux/runhandover.h"

#include "platform/linux/runregistry.h"
#include "platform/speedrange.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace velmorin::handover {

namespace {

constexpr const char* kName = "velmorin2";
// How long a program started in the background may take to listen, and how often it is asked.
// A start on a slow desktop takes a second or two; the portal's question is not asked at start.
constexpr int kStartupMs = 10'000;
constexpr int kPollMs = 10;

long long nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

void sleepMs(int ms) {
    const timespec span{.tv_sec = 0, .tv_nsec = ms * 1'000'000L};
    nanosleep(&span, nullptr);
}

// FILE as an absolute name, as the program that runs it (in another folder) must see it.
std::string absolute(const std::string& file) {
    if (file.starts_with('/'))
        return file;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here))
        return file;
    return std::string(here) + '/' + file;
}

// Whether PATH is a regular file this user can read; said on ERR when not. Opened without
// waiting, so a FIFO with no writer does not hold the command up.
bool readableFile(const std::string& path, std::FILE* err) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        std::fprintf(err, "%s: タスクファイル %s を読めません: %s\n", kName, path.c_str(),
                     std::strerror(error));
        return false;
    }
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    if (!regular)
        std::fprintf(err, "%s: %s は通常のファイルではないので、タスクファイルとして読めません\n",
                     kName, path.c_str());
    return regular;
}

// The exit status of a start a program answered; nothing when none did.
std::optional<int> answered(const runregistry::StartDelivery& delivery,
                            const runregistry::StartRequest& request, std::FILE* err) {
    switch (delivery.outcome) {
        case runregistry::StartOutcome::Started:
            return kStarted;
        case runregistry::StartOutcome::Busy:
            std::fprintf(err, "%s: 実行中のタスクがあるので、%s は開始しませんでした\n", kName,
                         request.path.c_str());
            return kRefused;
        case runregistry::StartOutcome::Unreadable:
            std::fprintf(err, "%s: プログラムが %s をタスクファイルとして読めませんでした\n", kName,
                         request.path.c_str());
            return kCannotRead;
        case runregistry::StartOutcome::NoProgram:
            break;
    }
    return std::nullopt;
}

// Starts PROGRAM --background in a session of its own, away from this terminal, its output
// nowhere: it outlives this command. -1, said on ERR, when it cannot be started.
pid_t startProgram(const std::string& program, std::FILE* err) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const char* arguments[] = {program.c_str(), "--background", nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &files, &attributes,
                                  const_cast<char* const*>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        std::fprintf(err, "%s: %s を起動できません: %s\n", kName, program.c_str(),
                     std::strerror(error));
        return -1;
    }
    return pid;
}

// The lock that lets one command at a time start a program, so two keys pressed at once start
// one program, not two. Released when the command ends.
class StartLock {
public:
    explicit StartLock(std::FILE* err) : m_err(err) {}
    ~StartLock() {
        if (m_fd >= 0)
            close(m_fd);
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    // Waits for the lock until DEADLINE; false, said, when it is not had.
    bool take(long long deadline) {
        std::string error;
        if (!runregistry::makeFolder(error)) {
            std::fprintf(m_err, "%s: %s\n", kName, error.c_str());
            return false;
        }
        const std::string path = runregistry::folder() + "/start.lock";
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        for (;;) {
            if (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (m_fd >= 0 && errno == EINTR)
                continue;
            if (m_fd < 0 || errno != EWOULDBLOCK) {
                std::fprintf(m_err, "%s: %s: %s\n", kName, path.c_str(), std::strerror(errno));
                return false;
            }
            if (nowMs() >= deadline) {
                std::fprintf(m_err, "%s: ほかの velmorin2 がプログラムを起動し終えません\n", kName);
                return false;
            }
            sleepMs(kPollMs);
        }
    }

private:
    std::FILE* m_err;
    int m_fd = -1;
};

int startInBackground(const runregistry::StartRequest& request, const std::string& program,
                      std::FILE* err) {
    const long long deadline = nowMs() + kStartupMs;
    StartLock lock(err);
    if (!lock.take(deadline))
        return kNoProgram;
    // Another command may have started one while this one waited for the lock.
    if (const auto status = answered(runregistry::deliverStart(request), request, err))
        return *status;
    const pid_t pid = startProgram(program, err);
    if (pid < 0)
        return kNoProgram;
    while (nowMs() < deadline) {
        sleepMs(kPollMs);
        if (const auto status = answered(runregistry::deliverStart(request), request, err))
            return *status;
        int exit = 0;
        if (waitpid(pid, &exit, WNOHANG) == pid) {
            std::fprintf(err,
                         "%s: バックグラウンドで起動した %s が、タスクファイルを受け取る前に"
                         "終了しました (終了状態 %d)。ウィンドウを開いて起動すると理由が表示"
                         "されます\n",
                         kName, program.c_str(),
                         WIFEXITED(exit) ? WEXITSTATUS(exit) : 128 + WTERMSIG(exit));
            return kNoProgram;
        }
    }
    std::fprintf(err, "%s: バックグラウンドで起動したプログラムが %d 秒たっても応答しません\n",
                 kName, kStartupMs / 1000);
    return kNoProgram;
}

}  // namespace

int start(const std::string& file, double speed, const std::string& program, std::FILE* err) {
    const runregistry::StartRequest request{.path = absolute(file), .speed = speed};
    // A request is one line.
    if (request.path.find('\n') != std::string::npos) {
        std::fprintf(err, "%s: 改行を含む名前のタスクファイルは渡せません\n", kName);
        return kCannotRead;
    }
    if (!readableFile(request.path, err))
        return kCannotRead;
    if (const auto status = answered(runregistry::deliverStart(request), request, err))
        return *status;
    return startInBackground(request, program, err);
}

int quit(std::FILE* err) {
    const runregistry::Delivery delivery = runregistry::deliverQuit();
    for (const std::string& problem : delivery.problems)
        std::fprintf(err, "%s: %s\n", kName, problem.c_str());
    for (const std::string& path : delivery.silent)
        std::fprintf(err, "%s: %s: 応答しません\n", kName, path.c_str());
    if (delivery.took > 0)
        return 0;
    std::fprintf(err, "%s: 終了するプログラムはありません\n", kName);
    return 1;
}

std::optional<int> commandLine(int argc, const char* const* argv, const std::string& program,
                               std::FILE* err) {
    const std::vector<std::string_view> given(argv + 1, argv + argc);
    if (given.size() == 1 && given[0] == "--quit")
        return quit(err);
    std::optional<std::string_view> file;
    std::optional<std::string_view> speedText;
    for (std::size_t i = 0; i + 1 < given.size(); i += 2) {
        auto& slot = given[i] == "--start" ? file : given[i] == "--speed" ? speedText : file;
        if ((given[i] != "--start" && given[i] != "--speed") || slot)
            return std::nullopt;
        slot = given[i + 1];
    }
    if (given.size() % 2 != 0 || !file || file->empty())
        return std::nullopt;
    double speed = runspeed::kNormal;
    if (speedText) {
        const std::optional<double> factor = runspeed::readPlain(*speedText);
        if (!factor) {
            std::fprintf(
                err, "%s: --speed には 0.1 から 100 までの倍率を指定します ('%.*s' は使えません)\n",
                kName, static_cast<int>(speedText->size()), speedText->data());
            return kCannotRead;
        }
        speed = *factor;
    }
    return start(std::string(*file), speed, program, err);
}

}  // namespace velmorin::handover
