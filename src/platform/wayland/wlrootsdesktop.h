#pragma once

#include "platform/localdesktop.h"

#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace velmorin {

// The desktop of a wlroots compositor (sway, Hyprland, river, labwc, Wayfire), driven through
// the compositor's own protocols on a Wayland connection of its own: a virtual pointer, a
// virtual keyboard with a keymap of ours, the list of toplevel windows, and clipboard control.
// Needs a running QCoreApplication: the clipboard answers other programs from its event loop.
class WlrootsDesktop final : public MachineDesktop {
public:
    // Connects to the compositor in WAYLAND_DISPLAY; missingProtocols() says what it lacks.
    WlrootsDesktop();
    ~WlrootsDesktop() override;
    WlrootsDesktop(const WlrootsDesktop&) = delete;
    WlrootsDesktop& operator=(const WlrootsDesktop&) = delete;

    // The globals this desktop needs that the compositor does not offer (all of them when there
    // is no compositor); empty when it can drive the session.
    QStringList missingProtocols() const;

    // Called with the foreground window before a close request goes out: returns true when the
    // window is one of the program's own and has been closed through the toolkit.
    void setOwnWindowCloser(std::function<bool(WindowHandle)> closer) {
        m_ownWindowCloser = std::move(closer);
    }

    // Set once the compositor has gone or ended the connection: nothing more reaches it.
    std::optional<QString> unavailableReason() const override;
    void releaseAll() override;

    void setCursorPos(qint32 x, qint32 y) override;
    // The position the run last set: a Wayland client learns the pointer's position only over
    // a surface of its own.
    QPoint cursorPos() override;
    void mouseEvent(MouseFlag flag) override;
    void keyEvent(quint8 virtualKey, KeyAction action) override;
    WindowHandle foregroundWindow() override;
    void closeWindow(WindowHandle window) override;
    void setClipboardText(const QString& text) override;

    struct Connection;

private:
    void dispatchIncoming();
    void flush();

    std::unique_ptr<Connection> m_wl;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<bool(WindowHandle)> m_ownWindowCloser;
    QPoint m_cursor;
};

}  // namespace velmorin
