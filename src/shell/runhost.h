#pragma once

#include "engine/runcontrol.h"
#include "engine/taskrunner.h"
#include "shell/guiuser.h"

#include <QObject>

#include <optional>

class QAction;
class QKeyEvent;
class QLabel;
class QMainWindow;

namespace velmorin {

class Desktop;
class KeepStore;
class Machine;
class MessageBoxes;
class TaskListModel;
class VariableTable;

// A run starts (after its start question) or ends.
enum class RunPhase : quint8 { Started, Ended };

// The editor around a run: what of the window a run locks, shows and leaves up to date.
class RunEditor {
public:
    virtual ~RunEditor() = default;
    // Editing is off for the length of a run, and the store windows follow the run meanwhile.
    virtual void setEditingEnabled(bool enabled) = 0;
    virtual void closeCommandWindows() = 0;
    virtual void showStoreWindows() = 0;
    virtual void showRunningLine() = 0;
    virtual void refreshStores() = 0;
};

// The program's runs in its main window: starts them, holds the run control every request
// arrives at and the 実行 entries that stop, pause and step them, keeps the keys a run types into
// the program's own windows from driving anything but those entries, and says in the status bar
// what goes on. One run at a time.
class WindowRunHost final : public QObject, private RunHost {
    Q_OBJECT

public:
    WindowRunHost(QMainWindow& window, RunEditor& editor, Desktop& desktop, Machine& machine,
                  MessageBoxes& boxes);
    ~WindowRunHost() override;

    // Runs TASKS on the stores given (the editor's, or a list and stores of its own), after the
    // start question where its origin asks one, and gives how it ended; nothing while a run or a
    // recording goes (see busy()).
    std::optional<RunOutcome> run(TaskListModel& tasks, VariableTable& vars, KeepStore& keep,
                                  const RunOptions& options = {});
    bool running() const { return m_runner != nullptr; }
    // Why no run may start now, if none may.
    enum class Busy : quint8 { No, Running, Recording };
    Busy busy() const;
    // Where every stop, pause and step request for the program's runs arrives, from the menu,
    // the stop key, another process or a signal.
    RunControl& control() { return m_control; }
    // The program ends while a run goes (its window closed): the run ends at once.
    void endRun();

    // The 実行 menu's entries of a run, in the menu's order; 開始 is the window's to connect.
    QAction* startAction() const { return m_start; }
    QList<QAction*> controlActions() const { return {m_pause, m_step, m_stop}; }
    // What goes on, for the status bar: 実行中 (n行目), 一時停止中, 記録中 or nothing.
    QLabel* stateLabel() const { return m_state; }
    void showState();
    // A recording is going: no run may start, and the state says so.
    void setRecording(bool recording);

Q_SIGNALS:
    // The global stop key is held and no recording may start meanwhile.
    void phaseChanged(velmorin::RunPhase phase);
    // The state label's text changed (empty when nothing goes), for whatever shows it elsewhere.
    void stateChanged(const QString& state);

public Q_SLOTS:
    // The 実行 entries; each does nothing when no run is going.
    void stop();
    void togglePause();
    void step();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lockEditing() override;
    void closeCommandWindows() override;
    void showStoreWindows() override;
    void unlockEditing() override;
    void reportStopped() override;
    bool runControlKey(const QKeyEvent& event) const;
    void updateStart();

    QMainWindow& m_window;
    RunEditor& m_editor;
    Desktop& m_desktop;
    Machine& m_machine;
    GuiUser m_user;
    RunControl m_control;
    TaskRunner* m_runner = nullptr;
    // The list of the run going, whose running line the state names.
    TaskListModel* m_tasks = nullptr;
    // Who started the run going: a key's run neither shows the editor's stores nor says its stop
    // in a box.
    RunOrigin m_origin = RunOrigin::Editor;
    bool m_locked = false;
    bool m_recording = false;

    QAction* m_start = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_step = nullptr;
    QAction* m_stop = nullptr;
    QLabel* m_state = nullptr;
};

}  // namespace velmorin
