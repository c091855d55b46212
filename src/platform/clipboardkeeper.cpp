#include "platform/clipboardkeeper.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorin {

namespace {

constexpr int kHeldWaitMs = 2000;

// In the child: nothing of the parent's may keep a pipe or socket open (a caller reading the
// runner's output waits for its end), and the parent's signal handlers are not the child's.
void detach(int reportFd) {
    setsid();
    for (const int end : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
        std::signal(end, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; ++fd)
        dup2(nothing, fd);
    dup2(reportFd, 3);
    close_range(4, ~0U, 0);
}

}  // namespace

bool keepInChild(const std::function<void(const std::function<void()>& held)>& serve) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t first = fork();
    if (first < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (first == 0) {
        // The server is the child's child, so that no process waits for it and none is left a
        // zombie of this one.
        if (fork() == 0) {
            detach(report[1]);
            serve([] {
                const char held = 1;
                if (write(3, &held, 1) == 1)
                    close(3);
            });
        }
        _exit(0);
    }
    close(report[1]);
    waitpid(first, nullptr, 0);
    pollfd said{report[0], POLLIN, 0};
    char held = 0;
    const bool ok = poll(&said, 1, kHeldWaitMs) == 1 && read(report[0], &held, 1) == 1;
    close(report[0]);
    return ok;
}

}  // namespace velmorin
