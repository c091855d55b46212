#pragma once

#include "engine/taskrunner.h"
#include "language/keepstore.h"
#include "language/variabletable.h"
#include "platform/bindings.h"
#include "shell/tasklistmodel.h"

#include <QObject>
#include <QString>

namespace velmorin {

class MessageBoxes;
class Notifications;
class WindowRunHost;

// How a key's run was taken: started, refused while another run or a recording goes, or refused
// for a task file that cannot be read.
enum class KeyRunStart : quint8 { Started, Busy, Unreadable };

// The runs that keys start (a binding's key, 試す, a file handed over from outside): the task
// file is read at the press into a list and stores of their own, so the editor's list stays as it
// is and an edit saved in the editor counts from the next press. The run goes through the
// window's run host like any other, so every stop reaches it and the status bar shows it, but it
// asks no start question (the press was the question) and says how it ended by a notification
// where the editor's run shows a box: a stop, an error, a refusal. A finished run says nothing.
// One run at a time: a press while any run or a recording goes is refused, never queued.
class KeyRuns final : public QObject {
    Q_OBJECT

public:
    KeyRuns(WindowRunHost& runs, MessageBoxes& boxes, Notifications& notifications,
            QObject* parent = nullptr);

    // A binding's key was pressed.
    void press(const Binding& binding);
    // Reads the task file at ABSOLUTE_PATH and runs it at SPEED once the caller is back in the
    // event loop; says at once whether it will.
    KeyRunStart start(const QString& absolutePath, double speed);

    // The list and the variables of the last key run, for a test to look at.
    const TaskListModel& tasks() const { return m_tasks; }
    const VariableTable& variables() const { return m_vars; }

Q_SIGNALS:
    // A key's run ended, however it did.
    void ended(velmorin::RunOutcome outcome);

private:
    void runNow(double speed);
    void refuse(const QString& why);
    void report(RunOutcome outcome);

    WindowRunHost& m_runs;
    MessageBoxes& m_boxes;
    Notifications& m_notifications;
    TaskListModel m_tasks;
    VariableTable m_vars;
    KeepStore m_keep;
    QString m_path;
    // Started, and not ended yet: the run may still be waiting for the event loop.
    bool m_taken = false;
};

}  // namespace velmorin
