#pragma once

#include "platform/keys/keynames.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <vector>

// Xlib's own types, declared without Xlib's macros: these sources include Xlib after Qt.
struct _XDisplay;

// Passive grabs of keys on the root window, shared by the stop keys and the key bindings.
namespace velmorin::x11::keygrab {

using XDisplay = ::_XDisplay;
using XWindow = unsigned long;   // Window
using XKeyCode = unsigned char;  // KeyCode

struct Combination {
    XKeyCode keycode = 0;
    unsigned modifiers = 0;
};

// A connection of its own to the display in DISPLAY, for keys grabbed on ROOT: a key held down
// sends one press, and ON_EVENTS is called from the event loop whenever events arrive (through
// NOTIFIER, which the caller keeps). Null when no display answers.
XDisplay* openDisplay(XWindow& root, std::unique_ptr<QSocketNotifier>& notifier,
                      const std::function<void()>& onEvents);

// The X modifier bits of a chord's modifiers (Super is Mod4, as on every common keymap).
unsigned modifierMask(quint8 modifiers);

// Ctrl+Alt with a key whose keymap switches virtual terminals: the server keeps it.
bool switchesTerminal(XDisplay* dpy, XKeyCode keycode, unsigned modifiers);

enum class Grab : quint8 { Taken, HeldElsewhere };

// Grabs KEYCODE with MODIFIERS on ROOT, whatever Caps Lock and Num Lock are, and appends each
// combination asked for to GRABBED (to be let go of by ungrab, taken or not). HeldElsewhere when
// another client holds one of them: X then gives that client the key, not us.
Grab grabAllLocks(XDisplay* dpy, XWindow root, XKeyCode keycode, unsigned modifiers,
                  int keyboardMode, std::vector<Combination>& grabbed);

// Lets go of the combinations and empties the list.
void ungrab(XDisplay* dpy, XWindow root, std::vector<Combination>& grabbed);

}  // namespace velmorin::x11::keygrab
