#pragma once

#include "platform/clock.h"
#include "platform/realdesktop.h"

#include <map>
#include <memory>

namespace velmorin {

// The desktop of an X11 session: synthetic input through XTest, the foreground window and its
// close request through EWMH, the clipboard through Qt. Needs a running QGuiApplication on the
// xcb platform for the clipboard.
class X11Desktop final : public RealDesktop {
public:
    // Opens its own connection to the display in DISPLAY; valid() says whether that worked.
    // Waits for a window to close run on `clock`.
    explicit X11Desktop(Clock& clock = systemClock());
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Whether the display opened; xTest() whether it takes synthetic input.
    bool valid() const;
    bool xTest() const;

    // A position beyond the screen stops at its nearest edge.
    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    // The window EWMH names active, while it exists; else the one with the input focus.
    WindowHandle foregroundWindow() override;
    void setClipboardText(const QString& text) override;
    std::optional<QString> heldClipboardText() const override;

private:
    struct Display;
    bool sendKey(quint8 virtualKey, bool down) override;
    bool sendButton(MouseButton button, bool down) override;
    void afterReleaseAll() override;
    void closeOtherWindow(WindowHandle window) override;

    unsigned keycodeFor(unsigned long keysym);
    unsigned spareKeycode(unsigned long keysym);
    void returnBorrowedKeycode(unsigned long keysym);
    bool windowExists(unsigned long window);
    bool windowGone(unsigned long window);
    void waitUntilGone(unsigned long window);

    std::unique_ptr<Display> m_x;
    Clock& m_clock;
    // Keysyms bound to a spare keycode for the run: a program that reads a release late must
    // still see the same key, so the binding stays until the run lets go of everything.
    std::map<unsigned long, unsigned> m_borrowed;
};

}  // namespace velmorin
