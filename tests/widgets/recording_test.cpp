// The 実行 menu's recording, with a capture the test feeds: the countdown, what becomes lines at
// the end of the task list, what the program's own windows see left out, the report, and the
// entries of a session that cannot be recorded.

#include "editor.h"

#include "language/linewriters.h"
#include "shell/recordingcontrol.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace velmorin;
using namespace velmorin::testing;
using recording::Button;
using recording::EventKind;
using recording::RawEvent;

namespace {

// Stands in for the platform capture: start keeps the two handlers and counts calls, stop drops
// them, and the test delivers events by calling onEvent itself as the capture's thread would.
// error is always empty, so a start here never fails.
class FakeCapture final : public InputCapture {
public:
    bool start(EventHandler onEvent, EndHandler onEnd) override {
        ++starts;
        this->onEvent = std::move(onEvent);
        this->onEnd = std::move(onEnd);
        return true;
    }
    void stop() override {
        onEvent = {};
        onEnd = {};
    }
    QString error() const override { return {}; }
    // True only between a start and the next stop, since stop clears onEvent.
    bool running() const { return bool(onEvent); }

    int starts = 0;
    EventHandler onEvent;
    EndHandler onEnd;
};

// Only kind, time and virtual key are set; every other field keeps RawEvent's default.
RawEvent key(EventKind kind, qint64 t, quint8 vk) {
    RawEvent e;
    e.kind = kind;
    e.timeMs = t;
    e.virtualKey = vk;
    return e;
}
// A left-button event at a global position; callers change button afterwards for other buttons, as
// the wheel event below does.
RawEvent button(EventKind kind, qint64 t, QPoint at) {
    RawEvent e;
    e.kind = kind;
    e.timeMs = t;
    e.position = at;
    e.button = Button::Left;
    e.buttonNumber = 1;
    return e;
}

}  // namespace

class RecordingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QSettings reads XDG_CONFIG_HOME once per process: one folder serves every test, emptied
    // before each.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit()); }
    // Emptying the settings folder keeps a value stored by one test, such as the pause threshold,
    // from reaching the next. The window must be exposed before a test maps its points to global
    // coordinates.
    void init() {
        QVERIFY(QDir(m_home.path()).removeRecursively());
        m_capture = std::make_unique<FakeCapture>();
        m_editor = std::make_unique<Editor>();
        m_editor->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_editor->window));
    }
    void cleanup() {
        m_editor.reset();  // the window's recording control before the capture it stops
        m_capture.reset();
    }

    // With a one-second countdown the capture must not start when 記録開始 is triggered, only once the
    // countdown ends; QTRY_VERIFY polls until then. 実行 stays off for as long as the recording
    // lasts.
    void recordsAfterTheCountdownAndAppendsTheLines() {
        Editor& e = *m_editor;
        e.window.tasks().append(QStringLiteral("Lbl：start"));
        FakeCapture& capture = *m_capture;
        auto* control = new RecordingControl(e.window, e.boxes, &capture, {});
        control->setCountdownSeconds(1);
        // Only this exact global point counts as the program's own window, so the presses at
        // 900,700 are recorded and the pair at own is not.
        const QPoint own = e.window.mapToGlobal(QPoint(20, 20));
        bool focus = false;
        control->setOwnWindows({.atPosition = [&](QPoint at) { return at == own; },
                                .haveFocus = [&] { return focus; }});
        QAction* start = e.window.findChild<QAction*>(QStringLiteral("L2_RecordStart"));
        QVERIFY(start && start->isEnabled());
        start->trigger();
        QCOMPARE(control->state(), RecordingControl::State::CountingDown);
        QVERIFY(e.window.statusBar()->currentMessage().contains(u'1'));
        QVERIFY(!capture.running());
        QTRY_VERIFY(capture.running());
        QCOMPARE(capture.starts, 1);
        QAction* run = e.window.findChild<QAction*>(QStringLiteral("L2_Run"));
        QVERIFY(!run->isEnabled());

        // Expected result: the press and release at 900,700 become a position line and a left
        // click, then a wait, then A as a typed character. The own-window pair leaves nothing
        // behind.
        const QList<RawEvent> events = {
            button(EventKind::ButtonDown, 0, own),  // on the program's own window: left out
            button(EventKind::ButtonUp, 40, own),
            button(EventKind::ButtonDown, 100, {900, 700}),
            button(EventKind::ButtonUp, 140, {900, 700}),
            key(EventKind::KeyDown, 400, 'A'),
            key(EventKind::KeyUp, 420, 'A'),
        };
        for (const RawEvent& event : events)
            capture.onEvent(event);
        // The events come queued from the capture's thread; the focus is asked when each is taken.
        QCoreApplication::processEvents();
        // Set only after processEvents, so the six events above were taken with focus false. B,
        // taken with focus true, is not in the expected lines.
        focus = true;
        capture.onEvent(key(EventKind::KeyDown, 450, 'B'));  // typed into the program
        RawEvent wheel = button(EventKind::ButtonDown, 500, {900, 700});
        wheel.button = Button::Wheel;
        capture.onEvent(wheel);
        capture.onEvent(key(EventKind::KeyDown, 600, recording::kStopVirtualKey));
        // The stop key arrives through the same queue, so the state turns Idle only later and
        // QTRY_COMPARE waits for it. The wheel press is not written as a line; it appears in the
        // report as ホイール ×1.
        QTRY_COMPARE(control->state(), RecordingControl::State::Idle);
        QVERIFY(!capture.running());
        QVERIFY(run->isEnabled());

        QCOMPARE(e.window.tasks().lines(),
                 QStringList({QStringLiteral("Lbl：start"), write::Pos(u"900", u"700"),
                              write::Clk(u"左ボタン"), write::Wai(u"200"), write::Och(u"A")}));
        QCOMPARE(e.boxes.messages,
                 QStringList{QStringLiteral("記録できなかった操作: ホイール ×1")});
    }

    // A recording started during a run would record the run's own input: 記録開始 is off while
    // a run goes (the run's message box is open here), and on again after it.
    void noRecordingStartsDuringARun() {
        // whileShown runs while the run's message box is open, so it reads 記録開始 mid-run. The
        // single true answer lets the run go on past the missing jump, and starts == 0 shows that
        // no capture was begun.
        Editor& e = *m_editor;
        new RecordingControl(e.window, e.boxes, m_capture.get(), {});
        QAction* start = e.window.findChild<QAction*>(QStringLiteral("L2_RecordStart"));
        e.window.tasks().setLines({kJumpNowhere});
        bool enabledDuringRun = true;
        e.boxes.whileShown = [&](const QString& text) {
            if (text == kJumpMissing)
                enabledDuringRun = start->isEnabled();
        };
        e.boxes.answers = {true};
        e.window.findChild<QAction*>(QStringLiteral("L2_Run"))->trigger();
        QVERIFY(!enabledDuringRun);
        QVERIFY(start->isEnabled());
        QCOMPARE(m_capture->starts, 0);
    }

    // 記録終了 is off while idle. Triggered during the default countdown, it returns to Idle before
    // the capture is ever started.
    void endEntryStopsTheCountdownOrTheRecording() {
        Editor& e = *m_editor;
        FakeCapture& capture = *m_capture;
        auto* control = new RecordingControl(e.window, e.boxes, &capture, {});
        control->setOwnWindows(
            {.atPosition = [](QPoint) { return false; }, .haveFocus = [] { return false; }});
        QAction* end = e.window.findChild<QAction*>(QStringLiteral("L2_RecordEnd"));
        QVERIFY(!end->isEnabled());
        control->startRecording();
        QVERIFY(end->isEnabled());
        end->trigger();
        QCOMPARE(control->state(), RecordingControl::State::Idle);
        QCOMPARE(capture.starts, 0);

        // A countdown of zero enters Recording at once, with no wait.
        control->setCountdownSeconds(0);
        control->startRecording();
        QCOMPARE(control->state(), RecordingControl::State::Recording);
        capture.onEvent(key(EventKind::KeyDown, 0, 0x0D));
        // Lets the queued Enter be taken before 記録終了. The message list stays empty because nothing
        // was left out.
        QTest::qWait(1);
        end->trigger();
        QCOMPARE(e.window.tasks().lines(), QStringList{write::Osp(u"0x0D : Enter")});
        QVERIFY(e.boxes.messages.isEmpty());
    }

    // Each new control reads the threshold a previous one stored in the settings, including zero.
    void pauseThresholdIsKept() {
        Editor& e = *m_editor;
        FakeCapture& capture = *m_capture;
        auto* control = new RecordingControl(e.window, e.boxes, &capture, {});
        control->setPauseThresholdMs(0);
        auto* again = new RecordingControl(e.window, e.boxes, &capture, {});
        QCOMPARE(again->pauseThresholdMs(), 0);
        control->setPauseThresholdMs(250);
        QCOMPARE(RecordingControl(e.window, e.boxes, &capture, {}).pauseThresholdMs(), 250);
    }

    // With no capture, both entries stay off and their tooltip is the reason passed in.
    void withoutACaptureTheEntriesSayWhy() {
        Editor& e = *m_editor;
        const QString why = QStringLiteral("Wayland では記録できません");
        new RecordingControl(e.window, e.boxes, nullptr, why);
        for (const char* name : {"L2_RecordStart", "L2_RecordEnd"}) {
            QAction* action = e.window.findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY(action);
            QVERIFY(!action->isEnabled());
            QCOMPARE(action->toolTip(), why);
        }
    }

    // The window the program builds for its session shows the whole 実行 menu, the recording's
    // entries after the run's, and names the desktop in the status bar after the run's state.
    void theWindowShowsItsRecordingAndItsDesktop() {
        // Built from its parts as the program builds it: a capture and a desktop name with its
        // tooltip.
        Editor e({.recording =
                      MainWindow::Parts::Recording{.capture = m_capture.get(), .unavailable = {}},
                  .desktop = MainWindow::Parts::DesktopName{.name = QStringLiteral("X11"),
                                                            .tooltip = QStringLiteral("Pause")}});
        QStringList entries;
        for (const QAction* action :
             e.window.findChild<QMenu*>(QStringLiteral("L1_Start"))->actions())
            entries.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        QCOMPARE(entries,
                 (QStringList{"L2_Run", "L2_Pause", "L2_Step", "L2_Stop", "L2_Check", "L2_Speed",
                              "-", "L2_RecordStart", "L2_RecordEnd", "L2_RecordPause"}));
        QVERIFY(e.window.recording());
        QVERIFY(e.window.findChild<QAction*>(QStringLiteral("L2_RecordStart"))->isEnabled());
        QStringList bar;
        // Unnamed labels are skipped, so only the named status-bar labels are compared, in the
        // order findChildren returns them.
        for (const QLabel* label : e.window.statusBar()->findChildren<QLabel*>()) {
            if (!label->objectName().isEmpty())
                bar.append(label->objectName());
        }
        QCOMPARE(bar, (QStringList{"RunState", "DesktopLabel"}));
        const auto* desktop = e.window.findChild<QLabel*>(QStringLiteral("DesktopLabel"));
        QCOMPARE(desktop->text(), QStringLiteral("X11"));
        QCOMPARE(desktop->toolTip(), QStringLiteral("Pause"));
    }

private:
    // A single folder for the whole process, removed when the test object is destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<FakeCapture> m_capture;
    std::unique_ptr<Editor> m_editor;
};

QTEST_MAIN(RecordingTest)
#include "recording_test.moc"
