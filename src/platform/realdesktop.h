#pragma once

#include "platform/desktop.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace velmorin {

enum class MouseButton : quint8 { Left, Right };

// A mouse flag read as the button it moves and which way.
struct ButtonMove {
    MouseButton button = MouseButton::Left;
    bool down = false;
};
ButtonMove buttonMoveOf(MouseFlag flag);
MouseFlag mouseFlagOf(MouseButton button, bool down);

// What a run holds down, so that its end can let go of it.
class HeldInput {
public:
    // True when the press or release changes what is held.
    bool press(MouseButton button) { return m_buttons.insert(button).second; }
    bool release(MouseButton button) { return m_buttons.erase(button) > 0; }
    bool press(quint8 virtualKey) { return m_keys.insert(virtualKey).second; }
    bool release(quint8 virtualKey) { return m_keys.erase(virtualKey) > 0; }

    const std::set<quint8>& keys() const { return m_keys; }

    // Everything held, buttons first and then keys, and holds nothing any more.
    struct All {
        std::vector<MouseButton> buttons;
        std::vector<quint8> keys;
    };
    All takeAll();

private:
    std::set<MouseButton> m_buttons;
    std::set<quint8> m_keys;
};

// The base of every desktop on a real session (X11, wlroots, the portal, and the session nothing
// can drive), and of the log desktop that records for one. What is held, letting go of it, the
// program's own windows and the mouse flags are handled here once; a backend only translates a
// key or button into its window system's terms.
class RealDesktop : public Desktop {
public:
    // Called with the foreground window before a close request goes out: returns true when the
    // window is one of the program's own and has been closed through the toolkit.
    void setOwnWindowCloser(std::function<bool(WindowHandle)> closer) {
        m_ownWindowCloser = std::move(closer);
    }

    // A button or key already down is not pressed again, and one that is not down is not
    // released: the window system sees every press matched by one release.
    void mouseEvent(MouseFlag flag) final;
    void keyEvent(quint8 virtualKey, KeyAction action) final;
    void releaseAll() final;
    void closeWindow(WindowHandle window) final;
    std::optional<QString> takeShortfall() final { return std::exchange(m_shortfall, {}); }
    bool lastPressWentOut() const final { return m_pressWentOut; }
    // The run's waits on the desktop (a window's close) end as soon as `stopping` says true.
    void beginRun(const std::function<bool()>& stopping) override { m_stopping = stopping; }
    void endRun() override { m_stopping = {}; }

protected:
    // This close request or clipboard text was not done, for this reason.
    void fallShort(const QString& reason) { m_shortfall = reason; }
    // Sends one press or release. A press that could not go out (no key for the code, the
    // desktop out of reach) returns false and leaves nothing held.
    virtual bool sendKey(quint8 virtualKey, bool down) = 0;
    virtual bool sendButton(MouseButton button, bool down) = 0;
    // Everything held has been let go: what the backend lent itself for the run goes back.
    virtual void afterReleaseAll() {}
    // Asks another program's window to close and returns once the request was handled.
    virtual void closeOtherWindow(WindowHandle window) = 0;

    const std::set<quint8>& heldKeys() const { return m_held.keys(); }
    // Whether the run is to end now (a stop, a signal, the program's end).
    bool runStopping() const { return m_stopping && m_stopping(); }

private:
    HeldInput m_held;
    std::function<bool(WindowHandle)> m_ownWindowCloser;
    std::function<bool()> m_stopping;
    std::optional<QString> m_shortfall;
    bool m_pressWentOut = true;
};

}  // namespace velmorin
