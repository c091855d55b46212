#pragma once

#include "platform/realdesktop.h"

namespace velmorin {

// The desktop of a session nothing can drive: the pointer, the keys, the foreground window and
// the clipboard are out of reach, and a run that needs them stops with the reason. Time, drives,
// files and power-off are the machine's and work as everywhere.
class UnavailableDesktop final : public RealDesktop {
public:
    explicit UnavailableDesktop(QString reason) : m_reason(std::move(reason)) {}

    std::optional<QString> unavailableReason() const override { return m_reason; }

    void setCursorPos(qint32, qint32) override {}
    QPoint cursorPos() override { return {}; }
    WindowHandle foregroundWindow() override { return 0; }
    void setClipboardText(const QString&) override {}

private:
    bool sendKey(quint8, bool) override { return false; }
    bool sendButton(MouseButton, bool) override { return false; }
    void closeOtherWindow(WindowHandle) override {}

    QString m_reason;
};

}  // namespace velmorin
