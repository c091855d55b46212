#include "platform/x11/keygrab.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace velmorin::x11::keygrab {

namespace {

// Set while a grab is being checked: a key already grabbed by another client gives BadAccess.
bool g_grabFailed = false;
int noteGrabError(::Display*, XErrorEvent*) {
    g_grabFailed = true;
    return 0;
}

// The modifier bit Num Lock is on, found in the server's map (Mod2 on most, not on all).
unsigned numLockMask(::Display* dpy) {
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(dpy);
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

}  // namespace

::Display* openDisplay(::Window& root, std::unique_ptr<QSocketNotifier>& notifier,
                       const std::function<void()>& onEvents) {
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return nullptr;
    root = DefaultRootWindow(dpy);
    // Without auto-repeat, a held key sends one press, not a stream.
    XkbSetDetectableAutoRepeat(dpy, True, nullptr);
    notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, onEvents);
    return dpy;
}

unsigned modifierMask(quint8 modifiers) {
    using namespace keynames;
    return ((modifiers & Ctrl) ? ControlMask : 0u) | ((modifiers & Alt) ? Mod1Mask : 0u) |
           ((modifiers & Shift) ? ShiftMask : 0u) | ((modifiers & Super) ? Mod4Mask : 0u);
}

bool switchesTerminal(::Display* dpy, KeyCode keycode, unsigned modifiers) {
    if ((modifiers & (ControlMask | Mod1Mask)) != (ControlMask | Mod1Mask))
        return false;
    for (unsigned level = 0; level < 8; ++level) {
        const KeySym sym = XkbKeycodeToKeysym(dpy, keycode, 0, static_cast<int>(level));
        if (sym >= XF86XK_Switch_VT_1 && sym <= XF86XK_Switch_VT_12)
            return true;
    }
    return false;
}

Grab grabAllLocks(::Display* dpy, ::Window root, KeyCode keycode, unsigned modifiers,
                  int keyboardMode, std::vector<Combination>& grabbed) {
    const unsigned numLock = numLockMask(dpy);
    const unsigned lockVariants[] = {0, LockMask, numLock, LockMask | numLock};
    const auto previous = XSetErrorHandler(noteGrabError);
    g_grabFailed = false;
    for (const unsigned variant : lockVariants) {
        XGrabKey(dpy, keycode, modifiers | variant, root, False, GrabModeAsync, keyboardMode);
        grabbed.push_back({keycode, modifiers | variant});
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return g_grabFailed ? Grab::HeldElsewhere : Grab::Taken;
}

void ungrab(::Display* dpy, ::Window root, std::vector<Combination>& grabbed) {
    // A combination another client holds was never ours: letting go of it is an error to ignore.
    const auto previous = XSetErrorHandler(noteGrabError);
    for (const Combination& combination : grabbed)
        XUngrabKey(dpy, combination.keycode, combination.modifiers, root);
    grabbed.clear();
    XSync(dpy, False);
    XSetErrorHandler(previous);
}

}  // namespace velmorin::x11::keygrab
