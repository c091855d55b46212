// Figures of the real desktop: how closely a wait keeps its time and what it costs the
// processor, how long typed strings take, and what the per-line yield and drive check cost.
// Needs an X display (scripts/bench.sh starts a private Xvfb).

#include "engine/taskrunner.h"
#include "language/linewriters.h"
#include "platform/eventloopwait.h"
#include "platform/linux/drives.h"
#include "platform/localmachine.h"
#include "platform/log/logdesktop.h"
#include "platform/log/recordinguser.h"
#include "platform/x11/x11desktop.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace velmorin;
using Steady = std::chrono::steady_clock;

namespace {

// Gives the processor time used by the whole process, all threads counted, as seconds plus
// nanoseconds in one double.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double secondsSince(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// Takes the vector by value, so sorting leaves the caller's order alone; with 21 waits it returns
// index 10, the eleventh smallest and the true middle.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void waitFigures() {
    EventLoopWait wait;
    std::vector<double> overshoots;
    // An odd count of waits, so the median is one measured overshoot rather than an average of
    // two.
    for (int i = 0; i < 21; ++i) {
        const auto start = Steady::now();
        wait.waitMs(100);
        // Overshoot in milliseconds past the 100 asked: a wait that took 0.1004 s gives 100.4 −
        // 100 = 0.4.
        overshoots.push_back(secondsSince(start) * 1000 - 100);
    }
    const double worst = *std::max_element(overshoots.begin(), overshoots.end());
    const double least = *std::min_element(overshoots.begin(), overshoots.end());
    std::printf("Wai 100 ms: median overshoot %.3f ms (least %.3f, most %.3f) over %zu waits\n",
                median(overshoots), least, worst, overshoots.size());

    // One long wait, timed by the clock and by processor time: 2 ms of processor time over 2000 ms
    // of wall time prints 0.100 % of one core.
    const double cpuBefore = cpuSeconds();
    const auto start = Steady::now();
    wait.waitMs(2000);
    const double wall = secondsSince(start);
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("Wai 2000 ms: %.1f ms of processor time in %.1f ms (%.3f %% of one core)\n",
                cpu * 1000, wall * 1000, cpu / wall * 100);
}

void typingFigure(Desktop& real) {
    EventList events;
    LogDesktop desktop(events, &real);
    RecordingUser user(events, RecordingUser::Waits::EventLoop);
    LineListSource tasks({write::Ost(u"ABCDEFGHIJ0123456789")});
    VariableTable vars;
    KeepStore keep;
    LocalMachine machine;
    TaskRunner runner(tasks, vars, keep, desktop, machine, user);
    const auto start = Steady::now();
    runner.run();
    // The 20 characters account for 2000 ms at 100 ms each, so what is printed past that is the
    // typing's own overhead.
    const double ms = secondsSince(start) * 1000;
    std::printf("Ost of 20 characters: %.1f ms (20 x 100 ms = 2000 ms; %.1f ms over)\n", ms,
                ms - 2000);
}

void yieldFigures(Desktop& real) {
    EventLoopWait wait;
    linuxos::DriveCounter drives;
    constexpr int kCalls = 200000;
    auto start = Steady::now();
    int sum = 0;
    for (int i = 0; i < kCalls; ++i) {
        wait.pumpEvents();
        // The counts are summed so each call's result is used; the sum divided by the calls prints
        // the average drive count.
        sum += drives.count();
    }
    // Seconds per call turned into nanoseconds: 0.02 s over 200000 calls is 100 ns.
    const double ungated = secondsSince(start) / kCalls * 1e9;
    std::printf("one yield + drive-count check, nothing pending: %.0f ns (drives %d)\n", ungated,
                sum / kCalls);

    // What the run loop pays per line: it yields and counts drives when 500 µs have passed.
    EventList events;
    RecordingUser user(events, RecordingUser::Waits::EventLoop);
    // A label, a comment and a jump back: the loop never ends, and it does no work beyond running
    // lines.
    LineListSource tasks({write::Lbl(u"a"), QStringLiteral("// nothing"), write::Jmp(u"a")});
    VariableTable vars;
    KeepStore keep;
    LocalMachine machine;
    TaskRunner runner(tasks, vars, keep, real, machine, user);
    RunOptions options;
    constexpr qint64 kLines = 5'000'000;
    // Caps the endless loop at 5 million lines, so the run ends and the time divides into a
    // per-line figure.
    options.maxLines = kLines;
    start = Steady::now();
    runner.run(options);
    const double perLine = secondsSince(start) / kLines * 1e9;
    std::printf("per line with the gated yield and drive check (comment + Jmp loop): %.1f ns\n",
                perLine);
}

}  // namespace

int main(int argc, char** argv) {
    X11Desktop x11;
    // Checked before the Qt application is made; without a display the bench exits with 2.
    if (!x11.valid()) {
        std::fprintf(stderr, "desktop_bench: needs an X display\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    waitFigures();
    typingFigure(x11);
    yieldFigures(x11);
    return 0;
}
