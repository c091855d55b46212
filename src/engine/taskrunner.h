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

struct RunOptions {
    // Stop after this many lines have been dispatched (a dry run of an endless loop).
    std::optional<qint64> maxLines;
    // How often the run yields to the window system and looks at the drive count. Far below
    // what a person notices, far above what a line costs.
    std::chrono::microseconds pollInterval{500};
};

enum class RunOutcome : quint8 {
    Empty,      // nothing to run: a beep, no question
    Cancelled,  // the start question was answered Cancel
    Finished,   // the loop passed the last line (or the drive count changed)
    Ended,      // the program is ending: a Fin line, or the main window was closed
    Stopped,    // the line budget of RunOptions ran out, or a line needed a desktop there is not
    Halted,     // a stop was asked for: the stop key, the menu, the local socket or a signal
    // A line would have made a value longer than RunContext::kMaxValueLength; the run ended there.
    ValueTooLong,
};

// Runs a task list: the start question, the stores set up, then line by line until the end.
class TaskRunner {
public:
    TaskRunner(TaskSource& tasks, VariableTable& vars, KeepStore& keep, Desktop& desktop,
               UserInteraction& ui, RunHost* host = nullptr, Clock& clock = systemClock());

    RunOutcome run(const RunOptions& options = {});

    // The program is ending: the run stops after the event it is handling now.
    void requestEnd() { m_ctx.requestEnd(); }
    // Stop, pause and step: set from anywhere, even a signal handler (requestStop only).
    RunControl& control() { return m_control; }

    // The program counter, shared by the loop and the executors.
    int CurrentLine = 0;

private:
    RunOutcome loop(const RunOptions& options);

    RunControl m_control;
    RunContext m_ctx;
    RunHost m_noHost;
    RunHost& m_host;
    Clock& m_clock;
};

}  // namespace velmorin
