#include "platform/log/logdesktop.h"

#include <utility>

namespace velmorin {

namespace {

QString mouseRecord(MouseFlag flag) {
    return QStringLiteral("mouse %1").arg(static_cast<int>(flag));
}

QString keyRecord(quint8 virtualKey, KeyAction action) {
    const QString kind =
        action == KeyAction::Press ? QStringLiteral("key-down") : QStringLiteral("key-up");
    return kind + u' ' + QString::number(virtualKey);
}

}  // namespace

// A real desktop may ask its user at the first input and be refused, or lack a key: what did
// not go out is not recorded.
bool LogDesktop::performed() const {
    return !m_performer || !m_performer->unavailableReason();
}
bool LogDesktop::pressWentOut() const {
    return !m_performer || m_performer->lastPressWentOut();
}

void LogDesktop::setCursorPos(qint32 x, qint32 y) {
    if (m_performer)
        m_performer->setCursorPos(x, y);
    if (!performed())
        return;
    m_cursor = QPoint(x, y);
    m_sink.record(QStringLiteral("pointer %1 %2").arg(x).arg(y));
}

QPoint LogDesktop::cursorPos() {
    return m_performer ? m_performer->cursorPos() : m_cursor;
}

void LogDesktop::mouseEvent(MouseFlag flag) {
    const ButtonMove move = buttonMoveOf(flag);
    if (m_performer)
        m_performer->mouseEvent(flag);
    if (move.down ? !pressWentOut() : !m_held.release(move.button))
        return;
    if (move.down)
        m_held.press(move.button);
    m_sink.record(mouseRecord(flag));
}

void LogDesktop::keyEvent(quint8 virtualKey, KeyAction action) {
    if (m_performer)
        m_performer->keyEvent(virtualKey, action);
    const bool press = action == KeyAction::Press;
    if (press ? !pressWentOut() : !m_held.release(virtualKey))
        return;
    if (press)
        m_held.press(virtualKey);
    m_sink.record(keyRecord(virtualKey, action));
}

WindowHandle LogDesktop::foregroundWindow() {
    return m_performer ? m_performer->foregroundWindow() : kForeground;
}

void LogDesktop::closeWindow(WindowHandle window) {
    if (!window)
        return;
    m_sink.record(QStringLiteral("close-foreground"));
    if (m_performer)
        m_performer->closeWindow(window);
}

void LogDesktop::setClipboardText(const QString& text) {
    if (m_performer) {
        m_performer->setClipboardText(text);
        m_shortfall = m_performer->takeShortfall();
        if (m_shortfall)
            return;
    }
    m_sink.record(QStringLiteral("clipboard ") + escapeForRecord(text));
}

std::optional<QString> LogDesktop::heldClipboardText() const {
    return m_performer ? m_performer->heldClipboardText() : std::nullopt;
}

void LogDesktop::releaseAll() {
    // Buttons first, then keys, as the real desktops let go of them.
    const HeldInput::All held = m_held.takeAll();
    for (const MouseButton button : held.buttons)
        m_sink.record(mouseRecord(mouseFlagOf(button, false)));
    for (const quint8 virtualKey : held.keys)
        m_sink.record(keyRecord(virtualKey, KeyAction::Release));
    if (m_performer)
        m_performer->releaseAll();
}

void LogDesktop::beginRun(const std::function<bool()>& stopping) {
    if (m_performer)
        m_performer->beginRun(stopping);
}

void LogDesktop::endRun() {
    if (m_performer)
        m_performer->endRun();
}

std::optional<QString> LogDesktop::unavailableReason() const {
    return m_performer ? m_performer->unavailableReason() : std::nullopt;
}

std::optional<QString> LogDesktop::takeShortfall() {
    if (m_shortfall)
        return std::exchange(m_shortfall, {});
    return m_performer ? m_performer->takeShortfall() : std::nullopt;
}

}  // namespace velmorin
