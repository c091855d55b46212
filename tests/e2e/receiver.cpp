// A window of our own that takes the focus and prints, one line each, the input it receives:
//   ready                       mapped and focused
//   motion X Y                  pointer motion, in screen coordinates
//   button-press N / button-release N
//   key-press NAMES / key-release NAMES    keysym names of the key's first two levels, "a/A";
//                               a press adds the text it types in quotes, if any, and
//                               "numlock" while Num Lock is on
//   closed                      the window was asked to close (it then exits)
// The end-to-end tests compare this record with what a task list typed and clicked.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Focus requests can race the window manager's own; their errors are harmless here.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::string keyNames(Display* dpy, unsigned keycode) {
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(keycode), 1, &perCode);
    std::string names;
    if (syms) {
        const KeySym first = perCode > 0 ? syms[0] : NoSymbol;
        const KeySym second = perCode > 1 ? syms[1] : NoSymbol;
        const char* a = first != NoSymbol ? XKeysymToString(first) : nullptr;
        const char* b = second != NoSymbol ? XKeysymToString(second) : nullptr;
        names = a ? a : "NoSymbol";
        if (b && (!a || std::strcmp(a, b) != 0))
            names += std::string("/") + b;
        XFree(syms);
    }
    return names;
}

// The modifier bit that Num Lock sets in the events' state, 0 when no key carries it.
unsigned numLockMask(Display* dpy) {
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(dpy);
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && numLock; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

// What a press types, as a program reading text would see it; control characters count as none.
std::string pressDetails(Display* dpy, XKeyEvent& key) {
    char text[16] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&key, text, sizeof text - 1, &keysym, nullptr);
    std::string details;
    if (length > 0 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f)
        details += " \"" + std::string(text, static_cast<std::size_t>(length)) + "\"";
    if (key.state & numLockMask(dpy))
        details += " numlock";
    return details;
}

}  // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "receiver: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const int screen = DefaultScreen(dpy);
    const Window window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 800, 600, 0,
                                              BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XStoreName(dpy, window, "velmorin-receiver");
    // At the top left, where the task lists click: a window manager places a window that does
    // not say where it wants to be.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize;
    XSetWMNormalHints(dpy, window, hints);
    XFree(hints);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, window, &deleteWindow, 1);
    XSelectInput(dpy, window,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | StructureNotifyMask | FocusChangeMask);
    XMapRaised(dpy, window);

    bool focused = false;
    for (;;) {
        XEvent event;
        XNextEvent(dpy, &event);
        switch (event.type) {
            case MapNotify:
                XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
                break;
            case FocusIn:
                if (!focused) {
                    focused = true;
                    std::printf("ready\n");
                }
                break;
            case MappingNotify:
                // A key bound for one stroke changes the keymap; read it again before the key.
                XRefreshKeyboardMapping(&event.xmapping);
                break;
            case MotionNotify:
                std::printf("motion %d %d\n", event.xmotion.x_root, event.xmotion.y_root);
                break;
            case ButtonPress:
            case ButtonRelease:
                std::printf("%s %u\n",
                            event.type == ButtonPress ? "button-press" : "button-release",
                            event.xbutton.button);
                break;
            case KeyPress:
                std::printf("key-press %s%s\n", keyNames(dpy, event.xkey.keycode).c_str(),
                            pressDetails(dpy, event.xkey).c_str());
                break;
            case KeyRelease:
                std::printf("key-release %s\n", keyNames(dpy, event.xkey.keycode).c_str());
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                    std::printf("closed\n");
                    std::fflush(stdout);
                    XDestroyWindow(dpy, window);
                    XCloseDisplay(dpy);
                    return 0;
                }
                break;
            default:
                break;
        }
        std::fflush(stdout);
    }
}
