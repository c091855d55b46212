#pragma once

#include "platform/localdesktop.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace velmorin {

// The desktop of an X11 session: synthetic input through XTest, the foreground window and its
// close request through EWMH, the clipboard through Qt. Needs a running QGuiApplication on the
// xcb platform for the clipboard.
class X11Desktop final : public MachineDesktop {
public:
    // Opens its own connection to the display in DISPLAY; valid() says whether that worked.
    X11Desktop();
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool valid() const;

    // Called with the foreground window before a close request goes out: returns true when
    // the window is one of the program's own and has been closed through the toolkit.
    void setOwnWindowCloser(std::function<bool(WindowHandle)> closer) {
        m_ownWindowCloser = std::move(closer);
    }

    // Lets go of every button and key a run still holds (a run that ended between a press and
    // its release must not leave them down).
    void releaseAll() override;

    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    void mouseEvent(MouseFlag flag) override;
    void keyEvent(quint8 virtualKey, KeyAction action) override;
    WindowHandle foregroundWindow() override;
    void closeWindow(WindowHandle window) override;
    void setClipboardText(const QString& text) override;

private:
    struct Display;
    unsigned keycodeFor(unsigned long keysym, bool& borrowed);
    void returnBorrowedKeycode(unsigned keycode);
    bool windowGone(unsigned long window);
    void waitUntilGone(unsigned long window);

    std::unique_ptr<Display> m_x;
    std::function<bool(WindowHandle)> m_ownWindowCloser;
    std::set<unsigned> m_heldButtons;
    std::map<quint8, unsigned> m_heldKeys;  // virtual-key code → keycode pressed
    std::set<unsigned> m_borrowed;          // spare keycodes bound for a stroke
};

}  // namespace velmorin
