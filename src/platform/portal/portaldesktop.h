#pragma once

#include "platform/localdesktop.h"

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace velmorin {

namespace portal {
class Session;
}

// The desktop of a GNOME or KDE Wayland session, where only the desktop portal may send input:
// one remote-desktop session per run, which the desktop asks its user to allow. Keys go as
// keysyms, the pointer as absolute positions within the shared screens. No portal closes
// another program's window, so Dst closes only the program's own main window; the clipboard is
// Qt's. Needs a running QGuiApplication for the clipboard and the window in front.
class PortalDesktop final : public MachineDesktop {
public:
    // answerTimeout: how long the desktop's question may stay unanswered before the run gives
    // up on it.
    explicit PortalDesktop(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           std::chrono::milliseconds answerTimeout = std::chrono::minutes(2));
    ~PortalDesktop() override;
    PortalDesktop(const PortalDesktop&) = delete;
    PortalDesktop& operator=(const PortalDesktop&) = delete;

    // Called with the window in front before a close: returns true when it is one of the
    // program's own and has been closed through the toolkit.
    void setOwnWindowCloser(std::function<bool(WindowHandle)> closer) {
        m_ownWindowCloser = std::move(closer);
    }

    // The session opens as the run starts (the desktop asks its user then) and closes when it
    // ends; a session refused or ended by the desktop is the reason the run cannot go on.
    void beginRun() override;
    void endRun() override;
    std::optional<QString> unavailableReason() const override;
    void releaseAll() override;

    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    void mouseEvent(MouseFlag flag) override;
    void keyEvent(quint8 virtualKey, KeyAction action) override;
    WindowHandle foregroundWindow() override;
    void closeWindow(WindowHandle window) override;
    void setClipboardText(const QString& text) override;

private:
    bool ready();
    void openSession();
    void sendButton(qint32 button, bool press);
    void sendKey(quint32 keysym, bool press);

    std::unique_ptr<portal::Session> m_session;
    std::optional<QString> m_problem;
    std::function<bool(WindowHandle)> m_ownWindowCloser;
    std::set<qint32> m_heldButtons;
    std::map<quint8, quint32> m_heldKeys;  // virtual-key code → keysym pressed
    QPoint m_lastPosition;
};

}  // namespace velmorin
