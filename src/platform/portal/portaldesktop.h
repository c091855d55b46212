#pragma once

#include "platform/clipboardowner.h"
#include "platform/clock.h"
#include "platform/portal/portalsession.h"
#include "platform/realdesktop.h"

#include <QDBusConnection>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmorin {

// How a portal desktop is set up.
struct PortalSetup {
    // How long the desktop's question may stay unanswered before the run gives up on it.
    std::chrono::milliseconds answerTimeout = std::chrono::minutes(2);
    // Where a permission kept for later starts is stored; nowhere when empty.
    portal::TokenStore tokens{};
    // The window the desktop's question belongs to, in the portal's terms ("x11:…").
    std::function<QString()> parentWindow{};
    // The session's clipboard, where the compositor lets a program own it.
    std::unique_ptr<ClipboardOwner> clipboard{};
    // Reads which keysyms the compositor's keymap holds, at each run's first key: the portal
    // drops a key the keymap lacks without a word. An empty check (or none) knows nothing.
    std::function<std::function<bool(quint32 keysym)>()> readKeymap{};
    // Called once the desktop's question has been answered, before the run goes on: its dialog
    // took the keyboard, and the program may need it back first.
    std::function<void()> afterQuestion{};
};

// The desktop of a GNOME or KDE Wayland session, where only the desktop portal may send input:
// one remote-desktop session for the desktop's life, which the desktop asks its user to allow at
// the first line of a run that needs it. Keys go as keysyms, the pointer as absolute positions
// within the shared screens. No portal closes another program's window, so Dst closes only the
// program's own main window. The clipboard is the compositor's data control where it offers it
// (KDE), else Qt's while a window of the program is active; the window in front needs a
// QGuiApplication.
class PortalDesktop final : public RealDesktop {
public:
    explicit PortalDesktop(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           PortalSetup setup = {});
    ~PortalDesktop() override;
    PortalDesktop(const PortalDesktop&) = delete;
    PortalDesktop& operator=(const PortalDesktop&) = delete;

    // The session opens at the first line of a run that sends input (the desktop asks its user
    // then; a run that never touches the desktop asks nothing) and stays open for later runs; it
    // closes with the desktop. A session refused or ended by the desktop is the reason the run
    // cannot go on, and the next run asks again; so does the next run after one that was
    // stopped while the desktop asked. A key the compositor's keymap lacks is such a reason too.
    void beginRun(const std::function<bool()>& stopping) override;
    void endRun() override;
    bool settle() override;
    std::optional<QString> unavailableReason() const override;

    // A position off every shared screen stops at the nearest edge of the nearest one.
    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    WindowHandle foregroundWindow() override;
    void setClipboardText(const QString& text) override;
    std::optional<QString> heldClipboardText() const override;

private:
    bool sendKey(quint8 virtualKey, bool down) override;
    bool sendButton(MouseButton button, bool down) override;
    void closeOtherWindow(WindowHandle window) override;
    bool ready();
    bool mayRelease() const;
    void openSession();
    void inputRefused(const QString& detail);
    bool typeable(quint32 keysym);

    std::unique_ptr<portal::Session> m_session;
    std::function<QString()> m_parentWindow;
    std::unique_ptr<ClipboardOwner> m_clipboard;
    std::function<std::function<bool(quint32)>()> m_readKeymap;
    std::optional<std::function<bool(quint32)>> m_keymap;
    std::function<void()> m_afterQuestion;
    std::optional<QString> m_problem;
    QPoint m_lastPosition;
    // When the pointer was last moved, while no button has been pressed since.
    std::optional<Clock::Duration> m_movedAt;
    // On KDE a press waits for the move before it to land (see sendButton).
    bool m_pressWaitsForMove = false;
};

}  // namespace velmorin
