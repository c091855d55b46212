/*
 * Starts a task file's run from a key press. start refuses the press while another run or a
 * recording holds the run host, then reads the file the same way the editor's Open does and loads
 * its lines into this object's own list. It then marks itself taken and queues runNow, so the
 * caller gets its answer before the run begins. runNow hands the list to the run host with a key
 * origin, clears the taken mark and reports the outcome by notification; every refusal beeps and
 * notifies.
 */
#include "shell/keyruns.h"

#include "engine/messages.h"
#include "platform/notifications.h"
#include "shell/messageboxes.h"
#include "shell/runhost.h"
#include "shell/taskfilemessages.h"

#include <QFileInfo>

namespace velmorin {

namespace {

const QString kNotStarted = QStringLiteral(u"キーの実行を始めませんでした");
const QString kAnotherRun = QStringLiteral(u"ほかの実行が続いています。%1 は実行しません");
const QString kRecording = QStringLiteral(u"記録中です。%1 は実行しません");
const QString kEndedEarly = QStringLiteral(u"実行がエラーで終わりました");
const QString kEmpty = QStringLiteral(u"タスクファイルに行がありません");
const QString kWhere = QStringLiteral(u"%1 (%2行目)");

}  // namespace

KeyRuns::KeyRuns(WindowRunHost& runs, MessageBoxes& boxes, Notifications& notifications,
                 QObject* parent)
    : QObject(parent), m_runs(runs), m_boxes(boxes), m_notifications(notifications) {}

void KeyRuns::press(const Binding& binding) {
    start(binding.file, binding.speed);
}

KeyRunStart KeyRuns::start(const QString& absolutePath, double speed) {
    const QString name = QFileInfo(absolutePath).fileName();
    // m_taken catches a second press that arrives before the queued runNow has reached the host, a
    // moment when busy() does not yet report Running.
    if (m_taken || m_runs.busy() == WindowRunHost::Busy::Running) {
        refuse(kAnotherRun.arg(name));
        return KeyRunStart::Busy;
    }
    if (m_runs.busy() == WindowRunHost::Busy::Recording) {
        refuse(kRecording.arg(name));
        return KeyRunStart::Busy;
    }
    // Read as the editor's Open reads it, with the same words for what goes wrong.
    const taskfilemessages::Lookup found = taskfilemessages::lookUp(absolutePath);
    std::optional<QString> problem;
    // Stays empty unless the file exists, and readError then decides whether what was read can be
    // used.
    taskdisk::ReadResult read;
    if (found.kind == taskfilemessages::Lookup::Kind::Refused) {
        problem = found.message;
    } else if (found.kind == taskfilemessages::Lookup::Kind::Missing) {
        problem = taskfilemessages::missing(absolutePath);
    } else {
        read = taskfilemessages::read(absolutePath);
        problem = taskfilemessages::readError(absolutePath, read);
    }
    if (problem) {
        refuse(*problem);
        return KeyRunStart::Unreadable;
    }
    // Loaded only after every check has passed, so a refused press leaves the last key run's list
    // as it was.
    m_tasks.setLines(read.lines);
    m_path = absolutePath;
    m_taken = true;
    // The caller (a key's event, a request from another process) is answered first; the run
    // holds the event loop until it ends.
    QMetaObject::invokeMethod(
        this, [this, speed] { runNow(speed); }, Qt::QueuedConnection);
    return KeyRunStart::Started;
}

void KeyRuns::runNow(double speed) {
    RunOptions options;
    options.speed = speed;
    options.origin = RunOrigin::Key;
    const std::optional<RunOutcome> outcome = m_runs.run(m_tasks, m_vars, m_keep, options);
    // Cleared whether or not the host ran it, so a refusal here does not block every later press.
    m_taken = false;
    if (!outcome) {
        // The editor's run or a recording began before this one could.
        refuse((m_runs.busy() == WindowRunHost::Busy::Recording ? kRecording : kAnotherRun)
                   .arg(QFileInfo(m_path).fileName()));
        return;
    }
    report(*outcome);
    Q_EMIT ended(*outcome);
}

void KeyRuns::refuse(const QString& why) {
    m_boxes.beep();
    m_notifications.notify(kNotStarted, why);
}

void KeyRuns::report(RunOutcome outcome) {
    const QString where = kWhere.arg(m_path).arg(std::max(m_tasks.runningLine(), 0) + 1);
    switch (outcome) {
        case RunOutcome::StopAsked:
            m_notifications.notify(msg::kStopped, where);
            break;
        case RunOutcome::DesktopRefused:
        case RunOutcome::ValueTooLong:
            m_notifications.notify(kEndedEarly, where);
            break;
        case RunOutcome::Empty:
            m_notifications.notify(kEmpty, m_path);
            break;
        // These outcomes end without a notification, matching a finished run that says nothing.
        case RunOutcome::Cancelled:
        case RunOutcome::Finished:
        case RunOutcome::Ended:
        case RunOutcome::LineBudgetSpent:
            break;
    }
}

}  // namespace velmorin
