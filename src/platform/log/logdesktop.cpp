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

// A real desktop may ask its user at the first input and be refused, or lack a key: what did
// not go out is not recorded.
bool LogDesktop::performed() const {
    return !m_performer || !m_performer->unavailableReason();
}

bool LogDesktop::takePerformersShortfall() {
    const std::optional<QString> reason = m_performer->takeShortfall();
    if (reason)
        fallShort(*reason);
    return reason.has_value();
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

bool LogDesktop::sendButton(MouseButton button, bool down) {
    const MouseFlag flag = mouseFlagOf(button, down);
    if (m_performer) {
        m_performer->mouseEvent(flag);
        if (down && !m_performer->lastPressWentOut())
            return false;
    }
    m_sink.record(mouseRecord(flag));
    return true;
}

bool LogDesktop::sendKey(quint8 virtualKey, bool down) {
    const KeyAction action = down ? KeyAction::Press : KeyAction::Release;
    if (m_performer) {
        m_performer->keyEvent(virtualKey, action);
        if (down && !m_performer->lastPressWentOut())
            return false;
    }
    m_sink.record(keyRecord(virtualKey, action));
    return true;
}

void LogDesktop::afterReleaseAll() {
    if (m_performer)
        m_performer->releaseAll();
}

WindowHandle LogDesktop::foregroundWindow() {
    return m_performer ? m_performer->foregroundWindow() : kForeground;
}

void LogDesktop::closeOtherWindow(WindowHandle window) {
    m_sink.record(QStringLiteral("close-foreground"));
    if (m_performer) {
        m_performer->closeWindow(window);
        takePerformersShortfall();
    }
}

void LogDesktop::setClipboardText(const QString& text) {
    if (m_performer) {
        m_performer->setClipboardText(text);
        if (takePerformersShortfall())
            return;
    }
    m_sink.record(QStringLiteral("clipboard ") + escapeForRecord(text));
}

std::optional<QString> LogDesktop::heldClipboardText() const {
    return m_performer ? m_performer->heldClipboardText() : std::nullopt;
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

}  // namespace velmorin
