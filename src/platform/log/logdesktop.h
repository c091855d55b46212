#pragma once

#include "platform/desktop.h"
#include "platform/eventsink.h"

namespace velmorin {

// A quiet desktop: every action is recorded as one readable line and nothing else happens.
// A foreground window always exists, the drive count never changes, the clipboard holds what
// was put on it, and the clock and file access are real.
class LogDesktop final : public Desktop {
public:
    explicit LogDesktop(EventSink& sink) : m_sink(sink) {}

    qint64 tickCount() override;
    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override { return m_cursor; }
    void mouseEvent(MouseFlag flag) override;
    void keyEvent(quint8 virtualKey, KeyAction action) override;
    WindowHandle foregroundWindow() override { return kForeground; }
    void closeWindow(WindowHandle window) override;
    void setClipboardText(const QString& text) override;
    void powerOff() override;
    int driveCount() override { return m_driveCount; }
    QString clockTime() override;
    QString clockDate() override;
    bool isOrdinaryFile(const QString& path) override;
    ByteRead readFileByte(const QString& path, qint64 position) override;
    ByteStatus writeFileByte(const QString& path, qint64 position, quint8 value) override;

    const QString& clipboard() const { return m_clipboard; }
    // Lets a test plug in or pull out a drive.
    void setDriveCount(int count) { m_driveCount = count; }

private:
    static constexpr WindowHandle kForeground = 1;
    EventSink& m_sink;
    QPoint m_cursor;
    QString m_clipboard;
    int m_driveCount = 1;
};

}  // namespace velmorin
