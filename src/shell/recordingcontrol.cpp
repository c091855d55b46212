#include "shell/recordingcontrol.h"

#include "platform/settingsfile.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/tasklistwindow.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QStatusBar>
#include <QTimer>

namespace velmorin {

namespace {

const QString kThresholdKey = QStringLiteral("recording/pauseThresholdMs");
constexpr int kMaxThresholdMs = 60000;

}  // namespace

RecordingControl::RecordingControl(MainWindow& window, MessageBoxes& boxes, InputCapture* capture,
                                   const QString& unavailable)
    : QObject(&window), m_window(window), m_boxes(boxes), m_capture(capture) {
    const auto action = [this](const char* name, const char16_t* caption, QKeySequence shortcut,
                               void (RecordingControl::*slot)()) {
        auto* a = new QAction(QString::fromUtf16(caption), &m_window);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        // The window's shortcuts stay live whichever panel or dialog of it has the focus.
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_start = action("L2_RecordStart", u"記録開始(&K)", QKeySequence(Qt::Key_F9),
                     &RecordingControl::startRecording);
    m_stop = action("L2_RecordEnd", u"記録終了(&Q)", QKeySequence(Qt::SHIFT | Qt::Key_F9),
                    &RecordingControl::stopRecording);
    m_threshold = action("L2_RecordPause", u"記録の待機しきい値(&W)...", {},
                         &RecordingControl::askPauseThreshold);
    if (!m_capture) {
        for (QAction* a : {m_start, m_stop})
            a->setToolTip(unavailable);
    }
    m_pauseThresholdMs = qBound(
        0, programSettings().value(kThresholdKey, m_pauseThresholdMs).toInt(), kMaxThresholdMs);
    m_own.atPosition = [](QPoint at) { return QApplication::topLevelAt(at) != nullptr; };
    m_own.haveFocus = [] { return QApplication::activeWindow() != nullptr; };

    // No recording starts during a run: it would record the run's own synthetic input.
    connect(&m_window, &MainWindow::runPhaseChanged, this, [this](RunPhase phase) {
        m_runGoing = phase == RunPhase::Started;
        updateActions();
    });

    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &RecordingControl::countdownTick);
    updateActions();
}

RecordingControl::~RecordingControl() {
    if (m_capture)
        m_capture->stop();
}

void RecordingControl::setPauseThresholdMs(int ms) {
    m_pauseThresholdMs = qBound(0, ms, kMaxThresholdMs);
    programSettings().setValue(kThresholdKey, m_pauseThresholdMs);
}

void RecordingControl::askPauseThreshold() {
    // A box like the program's others: a close box only, no button icons.
    if (const auto ms = m_boxes.askNumber(
            &m_window, QStringLiteral("記録の待機しきい値"),
            QStringLiteral("この時間(ミリ秒)より長い間を待機として記録します (0: 記録しない)"),
            m_pauseThresholdMs, 0, kMaxThresholdMs))
        setPauseThresholdMs(*ms);
}

void RecordingControl::startRecording() {
    if (!m_capture || m_state != State::Idle || m_runGoing)
        return;
    m_state = State::CountingDown;
    m_countdownLeft = m_countdownSeconds;
    updateActions();
    countdownTick();
    if (m_state == State::CountingDown)
        m_countdown->start();
}

void RecordingControl::countdownTick() {
    if (m_countdownLeft > 0) {
        showStatus(QStringLiteral("%1 秒後に記録を始めます").arg(m_countdownLeft--));
        return;
    }
    m_countdown->stop();
    m_recorder = std::make_unique<recording::Recorder>(m_pauseThresholdMs);
    // The capture calls from a thread of its own; the events are taken on this one, in order.
    const bool started = m_capture->start(
        [this](const recording::RawEvent& event) {
            QMetaObject::invokeMethod(
                this, [this, event] { take(event); }, Qt::QueuedConnection);
        },
        [this](InputCapture::End end) {
            QMetaObject::invokeMethod(
                this, [this, end] { captureEnded(end); }, Qt::QueuedConnection);
        });
    if (!started) {
        m_state = State::Idle;
        m_recorder.reset();
        updateActions();
        showStatus({});
        m_boxes.message(&m_window,
                        QStringLiteral("記録を開始できません: %1").arg(m_capture->error()));
        return;
    }
    m_state = State::Recording;
    updateActions();
    showStatus(QStringLiteral("記録中です (Pause キーまたは 記録終了 で終わります)"));
}

bool RecordingControl::ours(const recording::RawEvent& event) const {
    using recording::EventKind;
    switch (event.kind) {
        case EventKind::ButtonDown:
            return m_own.atPosition && m_own.atPosition(event.position);
        case EventKind::KeyDown:
            return m_own.haveFocus && m_own.haveFocus();
        case EventKind::ButtonUp:
        case EventKind::KeyUp:
        case EventKind::Motion:
            // A release finds its press or is ignored by the rules; motion only tells drags.
            return false;
    }
    return false;
}

void RecordingControl::take(const recording::RawEvent& event) {
    if (m_state != State::Recording || !m_recorder)
        return;
    const bool stopKey = event.kind == recording::EventKind::KeyDown &&
                         event.virtualKey == recording::kStopVirtualKey;
    if (!stopKey && ours(event))
        return;
    if (m_recorder->add(event) == recording::Feed::Stop)
        finish({});
}

void RecordingControl::captureEnded(InputCapture::End end) {
    if (m_state != State::Recording)
        return;
    finish(end == InputCapture::End::ServerGone
               ? QStringLiteral("ディスプレイとの接続が切れたため、記録を終えました。")
               : QString());
}

void RecordingControl::stopRecording() {
    if (m_state == State::CountingDown) {
        m_countdown->stop();
        m_state = State::Idle;
        updateActions();
        showStatus({});
        return;
    }
    if (m_state == State::Recording)
        finish({});
}

void RecordingControl::finish(const QString& note) {
    m_capture->stop();
    m_state = State::Idle;
    updateActions();
    showStatus({});
    m_recorder->finish();
    // Line by line as a dialog's OK adds them, so the list's own rules hold.
    for (const QString& line : m_recorder->lines())
        m_window.tasks().append(line);
    if (!m_recorder->lines().isEmpty()) {
        QListView* list = m_window.taskList().list();
        list->scrollTo(list->model()->index(list->model()->rowCount() - 1, 0));
    }
    QStringList texts;
    if (!note.isEmpty())
        texts << note;
    if (!m_recorder->report().isEmpty())
        texts << m_recorder->report();
    m_recorder.reset();
    if (!texts.isEmpty())
        m_boxes.message(&m_window, texts.join(u'\n'));
}

void RecordingControl::updateActions() {
    m_start->setEnabled(m_capture && m_state == State::Idle && !m_runGoing);
    m_stop->setEnabled(m_capture && m_state != State::Idle);
    m_threshold->setEnabled(m_capture && m_state == State::Idle);
    // The window owns its run entry; it is told whether a recording goes.
    m_window.setRecording(m_state != State::Idle);
}

void RecordingControl::showStatus(const QString& text) {
    if (text.isEmpty()) {
        m_window.statusBar()->clearMessage();
    } else {
        m_window.statusBar()->showMessage(text);
    }
}

}  // namespace velmorin
