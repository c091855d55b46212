#include "platform/log/logdesktop.h"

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

void LogDesktop::setCursorPos(qint32 x, qint32 y) {
    m_cursor = QPoint(x, y);
    m_sink.record(QStringLiteral("pointer %1 %2").arg(x).arg(y));
    if (m_performer)
        m_performer->setCursorPos(x, y);
}

QPoint LogDesktop::cursorPos() {
    return m_performer ? m_performer->cursorPos() : m_cursor;
}

void LogDesktop::mouseEvent(MouseFlag flag) {
    m_sink.record(mouseRecord(flag));
    const ButtonMove move = buttonMoveOf(flag);
    if (move.down)
        m_held.press(move.button);
    else
        m_held.release(move.button);
    if (m_performer)
        m_performer->mouseEvent(flag);
}

void LogDesktop::keyEvent(quint8 virtualKey, KeyAction action) {
    m_sink.record(keyRecord(virtualKey, action));
    if (action == KeyAction::Press)
        m_held.press(virtualKey);
    else
        m_held.release(virtualKey);
    if (m_performer)
        m_performer->keyEvent(virtualKey, action);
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
    m_sink.record(QStringLiteral("clipboard ") + escapeForRecord(text));
    if (m_performer)
        m_performer->setClipboardText(text);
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
    return m_performer ? m_performer->takeShortfall() : std::nullopt;
}

}  // namespace velmorin
