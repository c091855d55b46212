/*
 * Maps mouse flags to a button and direction and back, and keeps RealDesktop's input bookkeeping.
 * Each press first goes into HeldInput and is sent only when it changes what is held; a failed
 * send takes it out again. A release goes out only for something held. releaseAll drains
 * HeldInput, sends a release for each button and then each key, and then calls afterReleaseAll.
 */
#include "platform/realdesktop.h"

namespace velmorin {

ButtonMove buttonMoveOf(MouseFlag flag) {
    switch (flag) {
        case MouseFlag::LeftDown:
            return {MouseButton::Left, true};
        case MouseFlag::LeftUp:
            return {MouseButton::Left, false};
        case MouseFlag::RightDown:
            return {MouseButton::Right, true};
        case MouseFlag::RightUp:
            // RightUp breaks out to the final return, which also answers any flag value outside
            // the four named ones.
            break;
    }
    return {MouseButton::Right, false};
}

MouseFlag mouseFlagOf(MouseButton button, bool down) {
    if (button == MouseButton::Left)
        return down ? MouseFlag::LeftDown : MouseFlag::LeftUp;
    return down ? MouseFlag::RightDown : MouseFlag::RightUp;
}

HeldInput::All HeldInput::takeAll() {
    All all{{m_buttons.begin(), m_buttons.end()}, {m_keys.begin(), m_keys.end()}};
    m_buttons.clear();
    m_keys.clear();
    return all;
}

void RealDesktop::mouseEvent(MouseFlag flag) {
    const ButtonMove move = buttonMoveOf(flag);
    if (move.down) {
        if (!m_held.press(move.button))
            return;
        m_pressWentOut = sendButton(move.button, true);
        // A refused press is removed again, so a later press of it is tried anew and releaseAll
        // sends no release for it.
        if (!m_pressWentOut)
            m_held.release(move.button);
    } else if (m_held.release(move.button)) {
        sendButton(move.button, false);
    }
}

void RealDesktop::keyEvent(quint8 virtualKey, KeyAction action) {
    if (action == KeyAction::Press) {
        if (!m_held.press(virtualKey))
            return;
        m_pressWentOut = sendKey(virtualKey, true);
        if (!m_pressWentOut)
            m_held.release(virtualKey);
    } else if (m_held.release(virtualKey)) {
        sendKey(virtualKey, false);
    }
}

void RealDesktop::releaseAll() {
    const HeldInput::All held = m_held.takeAll();
    for (const MouseButton button : held.buttons)
        sendButton(button, false);
    for (const quint8 virtualKey : held.keys)
        sendKey(virtualKey, false);
    afterReleaseAll();
}

void RealDesktop::closeWindow(WindowHandle window) {
    if (!window)
        return;
    // The own-window closer is asked first. The request goes to the backend only when that closer
    // is unset or returns false.
    if (m_ownWindowCloser && m_ownWindowCloser(window))
        return;
    closeOtherWindow(window);
}

}  // namespace velmorin
