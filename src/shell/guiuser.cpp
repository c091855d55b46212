#include "shell/guiuser.h"

#include "shell/messageboxes.h"

#include <QApplication>

namespace velmorin {

namespace {

// Marking the running line costs a list view far more than a task line; the eye needs it only
// at screen rate.
constexpr qint64 kShowIntervalMs = 40;

}  // namespace

GuiUser::GuiUser(QWidget& window, MessageBoxes& boxes) : m_window(window), m_boxes(boxes) {}

void GuiUser::showRunningLine() {
    if (m_showRunningLine)
        m_showRunningLine();
    m_lastShown.start();
}

void GuiUser::message(const QString& text) {
    showRunningLine();
    m_boxes.message(&m_window, text);
}

bool GuiUser::question(const QString& text) {
    return m_boxes.question(&m_window, text);
}

void GuiUser::beep() {
    QApplication::beep();
}

void GuiUser::pumpEvents() {
    if (!m_lastShown.isValid() || m_lastShown.elapsed() >= kShowIntervalMs)
        showRunningLine();
    m_wait.pumpEvents();
}

void GuiUser::waitMs(double ms) {
    showRunningLine();
    m_wait.waitMs(ms);
}

void GuiUser::endProgram() {
    if (m_endProgram)
        m_endProgram();
}

}  // namespace velmorin
