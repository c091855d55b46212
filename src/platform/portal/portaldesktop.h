#pragma once

#include "platform/realdesktop.h"

#include <QDBusConnection>

#include <chrono>
#include <memory>

namespace velmorin {

namespace portal {
class Session;
}

// The desktop of a GNOME or KDE Wayland session, where only the desktop portal may send input:
// one remote-desktop session per run, which the desktop asks its user to allow. Keys go as
// keysyms, the pointer as absolute positions within the shared screens. No portal closes
// another program's window, so Dst closes only the program's own main window; the clipboard is
// Qt's. Needs a running QGuiApplication for the clipboard and the window in front.
class PortalDesktop final : public RealDesktop {
public:
    // answerTimeout: how long the desktop's question may stay unanswered before the run gives
    // up on it.
    explicit PortalDesktop(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           std::chrono::milliseconds answerTimeout = std::chrono::minutes(2));
    ~PortalDesktop() override;
    PortalDesktop(const PortalDesktop&) = delete;
    PortalDesktop& operator=(const PortalDesktop&) = delete;

    // The session opens as the run starts (the desktop asks its user then) and closes when it
    // ends; a session refused or ended by the desktop is the reason the run cannot go on.
    void beginRun() override;
    void endRun() override;
    std::optional<QString> unavailableReason() const override;

    // A position off every shared screen stops at the nearest edge of the nearest one.
    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    WindowHandle foregroundWindow() override;
    void setClipboardText(const QString& text) override;

private:
    bool sendKey(quint8 virtualKey, bool down) override;
    bool sendButton(MouseButton button, bool down) override;
    void closeOtherWindow(WindowHandle window) override;
    bool ready();
    bool mayRelease() const;
    void openSession();
    void inputRefused(const QString& detail);

    std::unique_ptr<portal::Session> m_session;
    std::optional<QString> m_problem;
    QPoint m_lastPosition;
};

}  // namespace velmorin
