#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace velmorin {

enum class MouseFlag : quint8 { LeftDown = 2, LeftUp = 4, RightDown = 8, RightUp = 16 };
enum class KeyAction : quint8 { Press, Release };
using WindowHandle = quint64;

// The window-system services the run engine calls: the pointer, the keys, the foreground window
// and the clipboard. One interface with backends chosen at start: the real desktop, or a log that
// records and touches nothing. The machine's own services (time, drives, files, power) are
// platform/machine.h.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Why this desktop cannot drive the pointer, the keys, the foreground window and the
    // clipboard now (no backend for the session, or the user refused the portal its input), as a
    // sentence for the user; nothing when it can. A run stops at the first line that needs them.
    virtual std::optional<QString> unavailableReason() const { return std::nullopt; }

    virtual void setCursorPos(qint32 x, qint32 y) = 0;
    virtual QPoint cursorPos() = 0;
    // A press or release of a button wherever the pointer is.
    virtual void mouseEvent(MouseFlag flag) = 0;
    // A Windows virtual-key code pressed or released in the focused window.
    virtual void keyEvent(quint8 virtualKey, KeyAction action) = 0;

    // The foreground window, 0 when there is none.
    virtual WindowHandle foregroundWindow() = 0;
    // Asks a window to close and returns once the request was handled.
    virtual void closeWindow(WindowHandle window) = 0;

    // Replaces what the clipboard holds with just this text.
    virtual void setClipboardText(const QString& text) = 0;
    // The text this desktop set last, while the clipboard still holds it from this process (no
    // other program has taken it since); nothing otherwise.
    virtual std::optional<QString> heldClipboardText() const { return std::nullopt; }

    // What the last close request or clipboard text could not do on a desktop that otherwise
    // acts (another program's window nothing may close, a clipboard nothing may own), as a
    // sentence for the user; asking forgets it. The run goes on past such a line.
    virtual std::optional<QString> takeShortfall() { return std::nullopt; }

    // Whether the last press of a key or button went out (a desktop may lack the key, or ask its
    // user at the first input and be refused or stopped meanwhile).
    virtual bool lastPressWentOut() const { return true; }

    // Lets go of every button and key still held (a run ended between a press and a release).
    virtual void releaseAll() {}

    // Returns once the desktop has taken every press, release and move sent so far; a refusal
    // among them then shows in unavailableReason(). A desktop that takes each at once has nothing
    // to wait for; one that answers each through a bus (the portal) sends without waiting, and
    // the run waits here, where it matters: before a wait, at the end of a line. Whether there
    // was anything to wait for.
    virtual bool settle() { return false; }

    // A run starts or has ended: a desktop that must ask for its input rights per run (the
    // remote-desktop portal) opens and closes its session here. `stopping` says whether the run
    // is to end (a stop, a signal, the program's end): the desktop's question about the input,
    // if still open then, is closed at once, so that a stop never waits for the user's answer.
    virtual void beginRun([[maybe_unused]] const std::function<bool()>& stopping) {}
    virtual void endRun() {}
};

}  // namespace velmorin
