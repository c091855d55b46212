#pragma once

#include "engine/runcontext.h"
#include "engine/tasksource.h"
#include "platform/clock.h"

#include <chrono>
#include <optional>

namespace velmorin {

// What the window around a run does at its start and end; the editor locks its controls and
// shows the store windows. Without windows, nothing.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual void lockEditing() {}
    virtual void closeCommandWindows() {}
    virtual void showStoreWindows() {}
    virtual void unlockEditing() {}
    // The run ended on a stop request; said before the editing unlocks.
    virtual void reportStopped() {}
};

// Who started a run, which decides what it says around itself. The editor's run asks the start
// question and says its end in a box. A key's run was asked for by the press itself, and a box at
// its end would take the focus from the work the user pressed it in: it asks nothing and leaves
// its end to the host to report.
enum class RunOrigin : quint8 { Editor, Key };

struct RunOptions {
    // Stop after this many lines have been dispatched (a dry run of an endless loop).
    std::optional<qint64> maxLines;
    // How often the run yields to the window system and looks at the drive count. Far below
    // what a person notices, far above what a line costs.
    std::chrono::microseconds pollInterval{500};
    // Every Wai waits its time divided by this factor, from 0.1 to 100 (runspeed.h); nothing else
    // changes, not the order of events nor the stroke of a key. A factor out of range runs at 1.
    double speed = runspeed::kNormal;
    RunOrigin origin = RunOrigin::Editor;
};

enum class RunOutcome : quint8 {
    Empty,            // nothing to run: a beep, no question
    Cancelled,        // the start question was answered Cancel
    Finished,         // the loop passed the last line (or the drive count changed)
    Ended,            // the program is ending: Fin, the main window closed, or a signal
    LineBudgetSpent,  // the line budget of RunOptions ran out
    DesktopRefused,   // a line needed the desktop, which cannot act
    StopAsked,        // a stop was asked for: the stop key, the menu, another process, a signal
    ValueTooLong,     // a line would have made a value, or the stores together, longer than
                      // RunContext allows (kMaxValueLength, kMaxStoredLength)
};

// Runs a task list: the start question, the stores set up, then line by line until the end.
class TaskRunner {
public:
    // `control` is the program's, when requests may arrive from outside the run; without it,
    // the runner keeps its own.
    TaskRunner(TaskSource& tasks, VariableTable& vars, KeepStore& keep, Desktop& desktop,
               Machine& machine, UserInteraction& ui, RunHost* host = nullptr,
               Clock& clock = systemClock(), RunControl* control = nullptr);

    RunOutcome run(const RunOptions& options = {});

    // The program is ending: the run stops after the event it is handling now.
    void requestEnd() { m_ctx.requestEnd(); }
    // Stop, pause and step requests reach the run here.
    RunControl& control() { return m_control; }
    // Whether the desktop could not do all the last run asked of it, though the run went on
    // (a Dst or Cls it could not do).
    bool fellShort() const { return m_ctx.fellShort(); }

    // The program counter, shared by the loop and the executors.
    int CurrentLine = 0;

private:
    RunOutcome loop(const RunOptions& options);

    RunControl m_ownControl;
    RunControl& m_control;
    RunContext m_ctx;
    RunHost m_noHost;
    RunHost& m_host;
    Clock& m_clock;
};

}  // namespace velmorin
