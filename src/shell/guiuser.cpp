#include "shell/guiuser.h"

#include "shell/focussettle.h"
#include "shell/messageboxes.h"

namespace velmorin {

namespace {

// Marking the running line costs a list view far more than a task line; the eye needs it only
// at screen rate.
constexpr std::chrono::milliseconds kShowInterval{40};

}  // namespace

GuiUser::GuiUser(QWidget& window, MessageBoxes& boxes, Clock& clock)
    : m_window(window), m_boxes(boxes), m_clock(clock), m_wait(clock) {}

void GuiUser::showRunningLine() {
    if (m_showRunningLine)
        m_showRunningLine();
    m_lastShown = m_clock.now();
}

void GuiUser::message(const QString& text) {
    // After a stop no box opens: a loop that shows one on every pass must end.
    if (pendingRequest() == RunRequest::Stop)
        return;
    showRunningLine();
    m_boxes.message(&m_window, text);
    // The run goes on only once the keyboard is back where the box took it from.
    waitForFocusToSettle(&m_window, [this] { return pendingRequest() == RunRequest::Stop; });
}

bool GuiUser::question(const QString& text) {
    return m_boxes.question(&m_window, text);
}

void GuiUser::beep() {
    m_boxes.beep();
}

void GuiUser::pumpEvents() {
    if (!m_lastShown || m_clock.now() - *m_lastShown >= kShowInterval)
        showRunningLine();
    m_wait.pumpEvents();
}

void GuiUser::waitMs(double ms) {
    showRunningLine();
    m_wait.waitMs(ms, [this] { return pendingRequest() != RunRequest::None; });
}

void GuiUser::requestArrived(ControlRequest request) {
    // The program's end cuts every wait short from now on, not just the one in progress.
    if (request == ControlRequest::End)
        m_wait.interrupt();
    else
        m_wait.wake();
    if (request == ControlRequest::Stop || request == ControlRequest::End)
        m_boxes.closeOpenBox();
}

void GuiUser::endProgram() {
    if (m_endProgram)
        m_endProgram();
}

}  // namespace velmorin
