#pragma once

#include "platform/linux/drives.h"
#include "platform/localdesktop.h"

namespace velmorin {

// The desktop of a session nothing can drive: the pointer, the keys, the foreground window and
// the clipboard are out of reach, and a run that needs them stops with the reason. Time, drives,
// files and power-off work as everywhere.
class UnavailableDesktop final : public LocalDesktop {
public:
    explicit UnavailableDesktop(QString reason) : m_reason(std::move(reason)) {}

    std::optional<QString> unavailableReason() const override { return m_reason; }

    void setCursorPos(qint32, qint32) override {}
    QPoint cursorPos() override { return {}; }
    void mouseEvent(MouseFlag) override {}
    void keyEvent(quint8, KeyAction) override {}
    WindowHandle foregroundWindow() override { return 0; }
    void closeWindow(WindowHandle) override {}
    void setClipboardText(const QString&) override {}
    void powerOff() override;
    int driveCount() override { return m_drives.count(); }

private:
    QString m_reason;
    linuxos::DriveCounter m_drives;
};

}  // namespace velmorin
