// A stop while the desktop's question about remote input is open: whatever asks for it, the
// question is closed and the run ends at once, not when the user answers; the next run asks
// again.

#include "language/linewriters.h"
#include "portalfixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <csignal>

using namespace velmorin;
using namespace std::chrono_literals;

namespace {

// What a stop may take, far above what it does take: room for a loaded machine.
constexpr qint64 kPromptMs = 3000;
// Far longer than that, so a stop that waits for the question shows as such.
constexpr auto kQuestionTimeout = 8s;

const QStringList kClosedQuestion = kSessionStart + lines({"Request.Close", "Session.Close"});

// The run's hosting window, as far as a stop shows in it.
class StopHost final : public RunHost {
public:
    void reportStopped() override { stopped = true; }
    bool stopped = false;
};

}  // namespace

class QuestionStopTest : public PortalDesktopTest {
protected:
    bool questionOpen() { return portal().calls().contains(QStringLiteral("Start")); }

    // Waits, outside any event loop, until the stand-in portal was asked to start.
    bool waitForQuestion() {
        const QDeadlineTimer deadline(10000);
        while (!questionOpen() && !deadline.hasExpired())
            QThread::msleep(5);
        return questionOpen();
    }
};

// In the program the question is open while its window stays live: 停止 from the menu or a key,
// the window closed, or the flag a signal's handler sets.
TEST_F(QuestionStopTest, TheProgramsRunEndsAtOnceWhenStoppedDuringTheQuestion) {
    struct Case {
        const char* name;
        std::function<void(RunControl&, TaskRunner&)> stop;
        RunOutcome outcome;
        bool reportedStopped;
    };
    const Case cases[] = {
        {.name = "停止",
         .stop = [](RunControl& control, TaskRunner&) { control.request(ControlRequest::Stop); },
         .outcome = RunOutcome::StopAsked,
         .reportedStopped = true},
        {.name = "the main window closed",
         .stop = [](RunControl&, TaskRunner& runner) { runner.requestEnd(); },
         .outcome = RunOutcome::Ended,
         .reportedStopped = false},
        {.name = "SIGTERM's handler",
         .stop = [](RunControl& control, TaskRunner&) { control.endFlag().store(true); },
         .outcome = RunOutcome::Ended,
         .reportedStopped = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({.start = FakePortal::StartAnswer::Silent});
        PortalDesktop& portalDesktop = desktop(kQuestionTimeout);
        tokens.token.clear();
        user.messages.clear();
        RunControl control;
        StopHost host;
        QElapsedTimer sinceStop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!questionOpen() || !runner())
                return;
            watch.stop();
            sinceStop.start();
            c.stop(control, *runner());
        });
        watch.start(5);
        EXPECT_EQ(run({write::Och(u"A")}, &host, &control), c.outcome);
        const qint64 ms = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        std::printf("%s: the run ended %lld ms after the stop\n", c.name,
                    static_cast<long long>(ms));
        EXPECT_GE(ms, 0) << "the question never opened";
        EXPECT_LT(ms, kPromptMs);
        EXPECT_EQ(host.stopped, c.reportedStopped);
        EXPECT_EQ(portal().calls(), kClosedQuestion);
        // A question the program closed is no fault of the desktop: nothing is said of it.
        EXPECT_EQ(user.messages, QStringList());
        EXPECT_EQ(portalDesktop.unavailableReason(), std::nullopt);

        // The session never started, so the next run asks again, and is let in.
        startPortal({});
        EXPECT_EQ(run({write::Och(u"A")}), RunOutcome::Finished);
        EXPECT_EQ(portal().calls(), kSessionStart + lines({"NotifyKeyboardKeysym 0x61 1",
                                                           "NotifyKeyboardKeysym 0x61 0"}));
        TearDown();
    }
}

// velmorin2-run waiting for the question: `velmorin2 --stop` through the run registry, and the
// signals of a kill and of Ctrl+C. It ends with its stop's status, the question closed.
TEST_F(QuestionStopTest, TheRunnerEndsAtOnceWhenStoppedDuringTheQuestion) {
    struct Case {
        const char* name;
        int signal;  // 0: velmorin2 --stop
        int status;
    };
    const Case cases[] = {
        {"velmorin2 --stop", 0, 128 + SIGINT},
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"SIGINT", SIGINT, 128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({.start = FakePortal::StartAnswer::Silent});
        QTemporaryDir dir;
        QProcess runner;
        startRunner(runner, dir, {write::Och(u"A")});
        ASSERT_TRUE(waitForQuestion()) << runner.readAllStandardError().toStdString();

        QElapsedTimer sinceStop;
        sinceStop.start();
        if (c.signal != 0) {
            ::kill(static_cast<pid_t>(runner.processId()), c.signal);
        } else {
            QProcess stop;
            stop.setProcessEnvironment(environmentIn(dir));
            stop.start(QStringLiteral(GUI_PATH), {QStringLiteral("--stop")});
            ASSERT_TRUE(stop.waitForFinished(10000));
            EXPECT_EQ(stop.exitCode(), 0) << "--stop found no run";
        }
        const bool ended = runner.waitForFinished(
            std::chrono::duration_cast<std::chrono::milliseconds>(kQuestionTimeout).count());
        const qint64 ms = sinceStop.elapsed();
        std::printf("%s: the runner ended %lld ms after the stop\n", c.name,
                    static_cast<long long>(ms));
        if (!ended) {
            runner.kill();
            runner.waitForFinished();
            ADD_FAILURE() << "the runner still waited for the question";
            TearDown();
            continue;
        }
        EXPECT_LT(ms, kPromptMs);
        EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(runner.exitCode(), c.status);
        EXPECT_EQ(recordOf(runner), QStringList{QStringLiteral("stopped")})
            << runner.readAllStandardError().toStdString();
        EXPECT_EQ(portal().calls(), kClosedQuestion);
        TearDown();
    }
}
