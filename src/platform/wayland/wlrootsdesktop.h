#pragma once

#include "platform/clock.h"
#include "platform/realdesktop.h"

#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace velmorin {

// The desktop of a wlroots compositor (sway, Hyprland, river, labwc, Wayfire), driven through
// the compositor's own protocols on a Wayland connection of its own: a virtual pointer, a
// virtual keyboard with a keymap of ours, the list of toplevel windows, and clipboard control.
// Needs a running QCoreApplication: the clipboard answers other programs from its event loop.
class WlrootsDesktop final : public RealDesktop {
public:
    // Connects to the compositor in WAYLAND_DISPLAY; missingProtocols() says what it lacks.
    // Waits for a window to close run on `clock`.
    explicit WlrootsDesktop(Clock& clock = systemClock());
    ~WlrootsDesktop() override;
    WlrootsDesktop(const WlrootsDesktop&) = delete;
    WlrootsDesktop& operator=(const WlrootsDesktop&) = delete;

    // Whether a compositor answered at all.
    bool reachable() const;
    // The globals this desktop needs that the compositor does not offer (all of them when there
    // is no compositor); empty when it can drive the session.
    QStringList missingProtocols() const;

    // Set once the compositor has gone or ended the connection: nothing more reaches it.
    std::optional<QString> unavailableReason() const override;

    // The pointer moves within the box around every output's logical rectangle (its place in
    // the layout and its size with scale and transform applied), as the outputs are now.
    void setCursorPos(qint32 x, qint32 y) override;
    // The position the run last set: a Wayland client learns the pointer's position only over
    // a surface of its own.
    QPoint cursorPos() override;
    WindowHandle foregroundWindow() override;
    void setClipboardText(const QString& text) override;
    std::optional<QString> heldClipboardText() const override;

    struct Connection;

private:
    bool sendKey(quint8 virtualKey, bool down) override;
    bool sendButton(MouseButton button, bool down) override;
    void closeOtherWindow(WindowHandle window) override;
    void dispatchIncoming();
    void flush();

    std::unique_ptr<Connection> m_wl;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QPoint m_cursor;
    Clock& m_clock;
};

}  // namespace velmorin
