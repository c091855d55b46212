#include "engine/taskrunner.h"

#include "engine/executors.h"
#include "engine/messages.h"
#include "engine/pollgate.h"

namespace velmorin {

TaskRunner::TaskRunner(TaskSource& tasks, VariableTable& vars, KeepStore& keep, Desktop& desktop,
                       Machine& machine, UserInteraction& ui, RunHost* host, Clock& clock,
                       RunControl* control)
    : m_control(control ? *control : m_ownControl),
      m_ctx(tasks, vars, keep, desktop, machine, ui, m_control, clock),
      m_host(host ? *host : m_noHost),
      m_clock(clock) {}

RunOutcome TaskRunner::run(const RunOptions& options) {
    if (m_ctx.tasks.count() == 0) {
        m_ctx.ui.beep();
        return RunOutcome::Empty;
    }
    const bool editorRun = options.origin == RunOrigin::Editor;
    if (editorRun && !m_ctx.ui.question(msg::kStartQuestion))
        return RunOutcome::Cancelled;

    m_control.beginRun(m_ctx.desktop);
    // Emptied before the host locks the windows, which then show the empty stores at once.
    m_ctx.vars.clear();
    m_ctx.keep.reset();
    m_ctx.speed = runspeed::allowed(options.speed) ? options.speed : runspeed::kNormal;
    m_host.lockEditing();
    m_host.closeCommandWindows();
    m_host.showStoreWindows();

    m_ctx.desktop.beginRun([this] { return m_ctx.stopping(); });
    m_ctx.watchRequests();
    const RunOutcome outcome = loop(options);
    // What the run still holds is let go of there.
    m_control.endRun();
    m_ctx.ui.watchRequests({});
    m_ctx.desktop.endRun();
    if (outcome == RunOutcome::Finished && editorRun)
        m_ctx.ui.message(msg::kFinished);
    else if (outcome == RunOutcome::StopAsked)
        m_host.reportStopped();
    if (outcome != RunOutcome::Ended)
        m_host.unlockEditing();
    return outcome;
}

RunOutcome TaskRunner::loop(const RunOptions& options) {
    RunContext& ctx = m_ctx;
    const int startDriveCount = ctx.machine.driveCount();
    qint64 dispatched = 0;

    // Yielding and counting drives before and after every line would cost more than most
    // lines do, so both happen when the poll interval has passed; a slow line (a wait, a
    // message box) always passes it, so its check follows right after it or within a few
    // lines (see PollGate).
    bool pollDue = true;
    PollGate poll(m_clock, options.pollInterval);

    // Why the run ends now, if it does: the program's end before a stop.
    const auto ending = [&ctx]() -> std::optional<RunOutcome> {
        if (ctx.control.endRequested())
            return RunOutcome::Ended;
        if (ctx.control.stopRequested())
            return RunOutcome::StopAsked;
        if (ctx.desktopRefused())
            return RunOutcome::DesktopRefused;
        if (ctx.valueTooLong())
            return RunOutcome::ValueTooLong;
        return std::nullopt;
    };

    CurrentLine = 0;
    while (CurrentLine <= ctx.tasks.count() - 1) {
        if (options.maxLines && dispatched >= *options.maxLines)
            return RunOutcome::LineBudgetSpent;
        if (pollDue) {
            ctx.ui.pumpEvents();
            pollDue = false;
        }
        // Two loads per line: a stop from a signal handler lands here without a yield.
        if (const auto end = ending())
            return *end;
        if (CurrentLine > ctx.tasks.count() - 1)
            break;
        ctx.tasks.setCurrentIndex(CurrentLine);
        if (ctx.control.mode() == RunControl::Mode::Paused) {
            // The list shows the line about to run while the run holds.
            if (!ctx.holdWhilePaused())
                return ending().value_or(RunOutcome::StopAsked);
            if (CurrentLine > ctx.tasks.count() - 1)
                break;
        }

        const LinePace pace = dispatch(CurrentLine, ctx.lines.line(CurrentLine), ctx);
        ++dispatched;
        ctx.control.lineDone();
        if (const auto end = ending())
            return *end;

        if (poll.passedAfter(pace)) {
            pollDue = true;
            // A drive appearing or going away ends the run after this line.
            if (ctx.machine.driveCount() != startDriveCount)
                CurrentLine = ctx.tasks.count() - 1;
        }
        ++CurrentLine;
    }
    return RunOutcome::Finished;
}

}  // namespace velmorin
