// A process that asked for it is gone soon after SIGTERM, SIGHUP or SIGINT even while its main
// thread is blocked, with the status a shell gives a program the first signal ended.

#include "platform/linux/endsignals.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmorin;

namespace {

struct Ending {
    const char* name;
    std::vector<int> signals;  // sent one after the other
    int status;
};

void PrintTo(const Ending& row, std::ostream* os) {
    *os << row.name;
}

class EndSignalsEnding : public testing::TestWithParam<Ending> {};

// The child's main thread waits for ever on a pipe nobody writes to, as a start blocked on a
// planted pipe did; an interrupted read is restarted, so only the watchdog can end it.
[[noreturn]] void blockedChild(int ready) {
    std::atomic<bool> flag{false};
    const EndSignals signals(flag, std::chrono::milliseconds(900));
    int never[2];
    if (pipe(never) != 0)
        _exit(2);
    const char byte = 1;
    if (write(ready, &byte, 1) != 1)
        _exit(2);
    char got = 0;
    [[maybe_unused]] const ssize_t read = ::read(never[0], &got, 1);
    _exit(3);
}

TEST_P(EndSignalsEnding, EndsABlockedProcessWithTheFirstSignalsStatus) {
    const Ending& e = GetParam();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        blockedChild(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const auto signalled = std::chrono::steady_clock::now();
    for (const int signal : e.signals) {
        kill(child, signal);
        usleep(20'000);
    }
    // Far above the grace, far below a process that never ends.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 300 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            usleep(10'000);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - signalled);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << e.name << ": the process did not end within 3 s";
    }
    std::printf("%s: gone %lld ms after the signal\n", e.name,
                static_cast<long long>(took.count()));
    ASSERT_TRUE(WIFEXITED(status)) << e.name << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), e.status) << e.name;
    close(ready[0]);
    close(ready[1]);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsEnding,
                         testing::Values(Ending{"SIGTERM", {SIGTERM}, 143},
                                         Ending{"SIGHUP", {SIGHUP}, 129},
                                         Ending{"SIGINT", {SIGINT}, 130},
                                         Ending{"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}, 143},
                                         Ending{"SIGINT twice", {SIGINT, SIGINT}, 130}),
                         [](const testing::TestParamInfo<Ending>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
