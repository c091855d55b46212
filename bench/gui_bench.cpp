// Figures of the program's windows: start-up to the main window shown, Open and Save of a
// 10000-line task file, resident memory with 10000 lines and 10000 variables, a compute loop run
// from the window with both store windows visible, over 1 and over 9996 variables, and a string
// doubled up to the value limit with both windows showing it, beside the same run without
// windows. Run on a display (scripts/bench.sh starts a private Xvfb).

#include "doubles/fakemessageboxes.h"
#include "engine/messages.h"
#include "language/linewriters.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"
#include "resident.h"
#include "shell/appearance.h"
#include "shell/mainwindow.h"
#include "shell/taskfilemessages.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace velmorin;
using Steady = std::chrono::steady_clock;

namespace {

const Steady::time_point kProcessStart = Steady::now();

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// The tests' boxes, noting when a run's question is answered and when its end message comes.
struct TimedBoxes {
    TimedBoxes() {
        boxes.whileShown = [this](const QString& text) {
            // The end message, or the one that ends a run at a store's limit.
            if (text == msg::kFinished || text == msg::kValueTooLong || text == msg::kStoresTooLong)
                finished = Steady::now();
            else if (text == msg::kStartQuestion)
                started = Steady::now();
        };
    }
    // The boxes call back into this object.
    TimedBoxes(const TimedBoxes&) = delete;
    TimedBoxes& operator=(const TimedBoxes&) = delete;

    // Each run asks whether to start it.
    void run(MainWindow& window) {
        boxes.answers.append(true);
        window.run();
    }
    velmorin::testing::FakeMessageBoxes boxes;
    Steady::time_point started;
    Steady::time_point finished;
};

class Discard final : public EventSink {
public:
    void record(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    appearance::apply(app);
    Discard discard;
    LogDesktop desktop(discard);
    LogMachine machine(discard);
    TimedBoxes timed;
    QTemporaryDir dir;

    MainWindow window(desktop, machine, timed.boxes, [&dir](QWidget*, MainWindow::FileDialogMode) {
        return dir.filePath(QStringLiteral("big.vt2"));
    });
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("start to main window shown (in process, from main): %.1f ms\n",
                msSince(kProcessStart));
    const long baseKiB = residentKiB();

    // 10000 lines that declare 10000 variables when run.
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines.append(write::Var(QStringLiteral("v%1").arg(i, 4, 10, QChar(u'0'))));
    window.tasks().setLines(lines);
    auto start = Steady::now();
    window.saveAs();
    std::printf("Save As of 10000 lines: %.1f ms (%lld bytes)\n", msSince(start),
                static_cast<long long>(QFile(dir.filePath(QStringLiteral("big.vt2"))).size()));
    window.tasks().clear();
    start = Steady::now();
    window.openFile();
    QApplication::processEvents();
    std::printf("Open of 10000 lines: %.1f ms (%d lines)\n", msSince(start),
                window.tasks().count());
    start = Steady::now();
    window.save();
    std::printf("Save of 10000 lines: %.1f ms\n", msSince(start));

    timed.run(window);
    QApplication::processEvents();
    std::printf(
        "resident memory: %ld KiB at the start, %ld KiB with 10000 lines and %d "
        "variables shown\n",
        baseKiB, residentKiB(), window.variables().size());

    // A compute loop: 3 lines an iteration, a million iterations; then the same in a full list
    // (10000 lines, more would be trimmed by the window's timer) that first declares 9996
    // variables, which the variable window shows while the loop writes one. Each is printed for
    // the whole run, and for the loop alone: the run of its declarations alone is timed apart
    // and taken off. The two alternate, RUNS times (5 unless set), and each rate is printed with
    // its spread: a run lasts tens of milliseconds on a machine others share.
    const int runs =
        qEnvironmentVariableIsSet("RUNS") ? std::max(qEnvironmentVariableIntValue("RUNS"), 1) : 5;
    // Each run's time from the start question to the end message, and the processor time the
    // program's main thread took for the whole of it: load from other programs moves the first
    // a lot and the second little.
    struct Times {
        std::vector<double> setUp[2];
        std::vector<double> whole[2];
    };
    Times wall;
    Times processor;
    const auto timedRun = [&](const QStringList& lines, std::vector<double>& wallSeconds,
                              std::vector<double>& processorSeconds) {
        window.tasks().setLines(lines);
        timespec before{};
        timespec after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        timed.run(window);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        wallSeconds.push_back(
            std::chrono::duration<double>(timed.finished - timed.started).count());
        processorSeconds.push_back(static_cast<double>(after.tv_sec - before.tv_sec) +
                                   static_cast<double>(after.tv_nsec - before.tv_nsec) * 1e-9);
    };
    const int counts[] = {1, VariableTable::kMaxRows - 4};
    constexpr double kLoopLines = 3.0 * 1000000;
    for (int round = 0; round < runs; ++round) {
        for (int which = 0; which < 2; ++which) {
            QStringList program;
            for (int i = 1; i < counts[which]; ++i)
                program.append(write::Var(QStringLiteral("v%1").arg(i, 4, 10, QChar(u'0'))));
            program.append({write::Var(u"cnt"), write::MovNumber(u"cnt", u"0")});
            timedRun(program, wall.setUp[which], processor.setUp[which]);
            program.append({write::Lbl(u"loop"), write::Inc(u"cnt", u"1"),
                            write::If(u"cnt", u'＜', u"1000000", u"loop")});
            timedRun(program, wall.whole[which], processor.whole[which]);
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    const auto report = [&](const char* what, const Times& times) {
        std::vector<double> rates[2];
        for (int which = 0; which < 2; ++which) {
            for (const double seconds : times.whole[which])
                rates[which].push_back((kLoopLines + counts[which] + 1) / seconds);
        }
        // The ratio is taken in each round, between two runs a moment apart, and its median
        // printed: the machine's load drifts less within a round than across them.
        std::vector<double> ratios;
        for (int round = 0; round < runs; ++round)
            ratios.push_back(rates[1][round] / rates[0][round]);
        const auto [few0, few1] = std::minmax_element(rates[0].begin(), rates[0].end());
        const auto [many0, many1] = std::minmax_element(rates[1].begin(), rates[1].end());
        const auto [ratio0, ratio1] = std::minmax_element(ratios.begin(), ratios.end());
        // The loop alone: the median run less the median run of its declarations alone, so
        // that one slow run of either does not swing it.
        double loop[2];
        for (int which = 0; which < 2; ++which)
            loop[which] = kLoopLines / (median(times.whole[which]) - median(times.setUp[which]));
        std::printf(
            "compute loop from the window, both store windows visible, %s: %.1f M lines/s "
            "(median of %d; %.1f–%.1f M); with %d variables shown (their declarations counted "
            "in): %.1f M lines/s (%.1f–%.1f M); ratio in each round %.2f x (median; %.2f–%.2f); "
            "the loop alone, its declarations' run taken off: %.1f M lines/s, with %d variables "
            "%.1f M lines/s: %.2f x\n",
            what, median(rates[0]) / 1e6, runs, *few0 / 1e6, *few1 / 1e6, counts[1],
            median(rates[1]) / 1e6, *many0 / 1e6, *many1 / 1e6, median(ratios), *ratio0, *ratio1,
            loop[0] / 1e6, counts[1], loop[1] / 1e6, loop[1] / loop[0]);
    };
    report("by the clock", wall);
    report("by the main thread's processor time", processor);

    // A string doubled until the next Cat would pass the value limit (16 Mi characters), the
    // store windows showing it all the while; then the same run as the runner makes it.
    const QStringList doubling = {
        write::Var(u"s"),       write::MovString(u"s", u"ab"),  write::Lbl(u"top"),
        write::Psh(u"s", u"0"), write::CatVariable(u"0", u"s"), write::Pop(u"0", u"s"),
        write::Jmp(u"top")};
    window.tasks().setLines(doubling);
    timed.run(window);
    std::printf("a string doubled to the value limit from the window: %.0f ms, resident %ld KiB\n",
                std::chrono::duration<double, std::milli>(timed.finished - timed.started).count(),
                residentKiB());
    LineListSource doublingList(doubling);
    VariableTable vars;
    KeepStore keep;
    RecordingUser user(discard, RecordingUser::Waits::Instant);
    start = Steady::now();
    TaskRunner(doublingList, vars, keep, desktop, machine, user).run();
    std::printf("the same without windows: %.0f ms\n", msSince(start));
    return 0;
}
