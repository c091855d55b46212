#include "platform/log/logdesktop.h"

#include "platform/filebytes.h"

#include <QDateTime>

#include <chrono>

namespace velmorin {

qint64 LogDesktop::tickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void LogDesktop::setCursorPos(qint32 x, qint32 y) {
    m_cursor = QPoint(x, y);
    m_sink.record(QStringLiteral("pointer %1 %2").arg(x).arg(y));
}

void LogDesktop::mouseEvent(MouseFlag flag) {
    m_sink.record(QStringLiteral("mouse %1").arg(static_cast<int>(flag)));
}

void LogDesktop::keyEvent(quint8 virtualKey, KeyAction action) {
    const QString kind =
        action == KeyAction::Press ? QStringLiteral("key-down") : QStringLiteral("key-up");
    m_sink.record(kind + u' ' + QString::number(virtualKey));
}

void LogDesktop::closeWindow(WindowHandle window) {
    if (window == kForeground)
        m_sink.record(QStringLiteral("close-foreground"));
}

void LogDesktop::setClipboardText(const QString& text) {
    m_clipboard = text;
    m_sink.record(QStringLiteral("clipboard ") + escapeLineBreaks(text));
}

void LogDesktop::powerOff() {
    m_sink.record(QStringLiteral("power-off"));
}

QString LogDesktop::clockTime() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

QString LogDesktop::clockDate() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

bool LogDesktop::isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

ByteRead LogDesktop::readFileByte(const QString& path, qint64 position) {
    return filebytes::readByte(path, position);
}

ByteStatus LogDesktop::writeFileByte(const QString& path, qint64 position, quint8 value) {
    return filebytes::writeByte(path, position, value);
}

}  // namespace velmorin
