// Figures of the program's windows: start-up to the main window shown, Open and Save of a
// 10000-line task file, resident memory with 10000 lines and 10000 variables, a compute loop run
// from the window with both store windows visible, over 1 and over 10000 variables, and a string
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

#include <chrono>
#include <cstdio>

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
    // (10000 lines, more would be trimmed by the window's timer) that first declares 9994
    // variables, which the variable window shows while the loop writes one.
    for (const int variables : {1, 9994}) {
        QStringList program;
        for (int i = 1; i < variables; ++i)
            program.append(write::Var(QStringLiteral("v%1").arg(i, 4, 10, QChar(u'0'))));
        program.append({write::Var(u"cnt"), write::MovNumber(u"cnt", u"0"), write::Lbl(u"loop"),
                        write::Inc(u"cnt", u"1"), write::If(u"cnt", u'＜', u"1000000", u"loop"),
                        write::Jmp(u"out"), write::Lbl(u"out")});
        window.tasks().setLines(program);
        timed.run(window);
        const double seconds =
            std::chrono::duration<double>(timed.finished - timed.started).count();
        const double linesRun = 3.0 * 1000000 + 4 + (variables - 1);
        std::printf(
            "compute loop from the window, both store windows visible%s: %.0f lines/s (%.0f "
            "lines in %.3f s)\n",
            variables == 1 ? "" : ", 9994 variables", linesRun / seconds, linesRun, seconds);
    }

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
