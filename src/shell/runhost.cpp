#include "shell/runhost.h"

#include "engine/messages.h"
#include "shell/focussettle.h"
#include "shell/tasklistmodel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>

#include <algorithm>

namespace velmorin {

namespace {

const QString kPauseCaption = QStringLiteral(u"一時停止(&P)");
const QString kResumeCaption = QStringLiteral(u"再開(&P)");
const QString kRunningState = QStringLiteral(u"実行中 (%1行目)");
const QString kPausedState = QStringLiteral(u"一時停止中");
const QString kRecordingState = QStringLiteral(u"記録中");

}  // namespace

WindowRunHost::WindowRunHost(QMainWindow& window, RunEditor& editor, Desktop& desktop,
                             Machine& machine, MessageBoxes& boxes)
    : QObject(&window),
      m_window(window),
      m_editor(editor),
      m_desktop(desktop),
      m_machine(machine),
      m_user(window, boxes) {
    m_user.setShowRunningLine([this] { m_editor.showRunningLine(); });
    m_user.setEndProgram([this] { m_window.close(); });
    m_control.setWaker([this](ControlRequest request) {
        m_user.requestArrived(request);
        showState();
    });

    // Children of the window, which shows them in its menu and finds them by their names.
    const auto action = [this](const char* name, const char16_t* caption, QKeySequence shortcut,
                               void (WindowRunHost::*slot)()) {
        auto* a = new QAction(QString::fromUtf16(caption), &m_window);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_start = action("L2_Run", u"開始(&R)", QKeySequence(Qt::Key_F5), nullptr);
    m_pause =
        action("L2_Pause", u"一時停止(&P)", QKeySequence(Qt::Key_F6), &WindowRunHost::togglePause);
    m_step = action("L2_Step", u"1行実行(&E)", QKeySequence(Qt::Key_F10), &WindowRunHost::step);
    // Esc and Pause stop too while our window has the keyboard; the menu shows Shift+F5.
    m_stop =
        action("L2_Stop", u"停止(&T)", QKeySequence(Qt::SHIFT | Qt::Key_F5), &WindowRunHost::stop);
    m_stop->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::Key_Escape),
                          QKeySequence(Qt::Key_Pause)});
    for (QAction* control : controlActions())
        control->setEnabled(false);

    // What the run is doing, where the user looks; empty while nothing runs.
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("RunState"));
}

WindowRunHost::~WindowRunHost() = default;

std::optional<RunOutcome> WindowRunHost::run(TaskListModel& tasks, VariableTable& vars,
                                             KeepStore& keep, const RunOptions& options) {
    if (busy() != Busy::No)
        return std::nullopt;
    m_user.reset();
    m_origin = options.origin;
    TaskRunner runner(tasks, vars, keep, m_desktop, m_machine, m_user, this, systemClock(),
                      &m_control);
    m_runner = &runner;
    m_tasks = &tasks;
    const RunOutcome outcome = runner.run(options);
    m_runner = nullptr;
    m_tasks = nullptr;
    if (outcome != RunOutcome::Ended) {
        m_editor.showRunningLine();
        m_editor.refreshStores();
    }
    updateStart();
    showState();
    return outcome;
}

WindowRunHost::Busy WindowRunHost::busy() const {
    if (running())
        return Busy::Running;
    return m_recording ? Busy::Recording : Busy::No;
}

void WindowRunHost::endRun() {
    if (running())
        m_control.request(ControlRequest::End);
}

void WindowRunHost::stop() {
    m_control.request(ControlRequest::Stop);
}

void WindowRunHost::togglePause() {
    m_control.request(ControlRequest::TogglePause);
}

void WindowRunHost::step() {
    m_control.request(ControlRequest::Step);
}

void WindowRunHost::showState() {
    const bool held = running() && m_control.mode() != RunControl::Mode::Running;
    m_pause->setText(held ? kResumeCaption : kPauseCaption);
    QString state;
    if (running() && m_control.active())
        state = held ? kPausedState : kRunningState.arg(std::max(m_tasks->runningLine(), 0) + 1);
    else if (m_recording)
        state = kRecordingState;
    if (m_state->text() == state)
        return;
    m_state->setText(state);
    Q_EMIT stateChanged(state);
}

void WindowRunHost::setRecording(bool recording) {
    m_recording = recording;
    // A run started while recording would record its own synthetic input.
    updateStart();
    showState();
}

void WindowRunHost::updateStart() {
    m_start->setEnabled(!m_recording && !m_locked && !running());
}

void WindowRunHost::lockEditing() {
    // Keys a run types into our own windows drive nothing but the run-control keys.
    qApp->installEventFilter(this);
    m_locked = true;
    m_editor.setEditingEnabled(false);
    // The run menu stays: it holds the entries that stop, pause and step the run.
    updateStart();
    for (QAction* control : controlActions())
        control->setEnabled(true);
    showState();
    Q_EMIT phaseChanged(RunPhase::Started);
}

void WindowRunHost::closeCommandWindows() {
    m_editor.closeCommandWindows();
}

void WindowRunHost::showStoreWindows() {
    // They show the editor's stores, not a key run's, and would take the focus from the window
    // the key was pressed in.
    if (m_origin == RunOrigin::Key)
        return;
    m_editor.showStoreWindows();
    // The panels took the focus; the run's first click must not lose the keyboard to that.
    waitForFocusToSettle(&m_window);
}

void WindowRunHost::unlockEditing() {
    qApp->removeEventFilter(this);
    m_locked = false;
    Q_EMIT phaseChanged(RunPhase::Ended);
    m_editor.setEditingEnabled(true);
    updateStart();
    for (QAction* control : controlActions())
        control->setEnabled(false);
    m_pause->setText(kPauseCaption);
}

void WindowRunHost::reportStopped() {
    if (m_origin == RunOrigin::Editor)
        m_user.message(msg::kStopped);
}

bool WindowRunHost::runControlKey(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const QAction* control : controlActions()) {
        if (control->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

bool WindowRunHost::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return QObject::eventFilter(watched, event);
    }
    // A box the run shows waits for the user, who answers it with the keys as usual; a held
    // run types nothing, so every key is the user's.
    if (!m_runner || QApplication::activeModalWidget() != nullptr ||
        m_control.mode() == RunControl::Mode::Paused ||
        runControlKey(static_cast<QKeyEvent&>(*event)))
        return QObject::eventFilter(watched, event);
    // Taken here, a key opens no menu, triggers no shortcut and edits nothing.
    event->accept();
    return true;
}

}  // namespace velmorin
