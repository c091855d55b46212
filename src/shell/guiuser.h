#pragma once

#include "platform/controlrequest.h"
#include "platform/eventloopwait.h"
#include "platform/userinteraction.h"

#include <functional>
#include <optional>

class QWidget;

namespace velmorin {

class MessageBoxes;

// The user of a run in the program's windows: message boxes over the main window, waits and
// yields in the event loop, the running line shown in the task list at screen rate.
class GuiUser final : public UserInteraction {
public:
    GuiUser(QWidget& window, MessageBoxes& boxes, Clock& clock = systemClock());

    // Called before the user can look at the list (a repaint, a message box, the run's end)
    // to mark the running line.
    void setShowRunningLine(std::function<void()> show) { m_showRunningLine = std::move(show); }
    void setEndProgram(std::function<void()> end) { m_endProgram = std::move(end); }

    void message(const QString& text) override;
    bool question(const QString& text) override;
    void beep() override;
    void pumpEvents() override;
    void waitMs(double ms) override;
    void endProgram() override;

    // A request was just stored for the run: the wait in progress looks at once, a stop or the
    // program's end closes the run's open message box, and the end cuts every later wait short.
    void requestArrived(ControlRequest request);
    // A new run may wait again.
    void reset() { m_wait.reset(); }

private:
    void showRunningLine();

    QWidget& m_window;
    MessageBoxes& m_boxes;
    Clock& m_clock;
    EventLoopWait m_wait;
    std::optional<Clock::Duration> m_lastShown;
    std::function<void()> m_showRunningLine;
    std::function<void()> m_endProgram;
};

}  // namespace velmorin
