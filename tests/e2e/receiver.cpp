// A window of our own that takes the focus and prints, one line each, the input it receives:
//   ready                       mapped and focused
//   motion X Y                  pointer motion, in screen coordinates
//   button-press N / button-release N
//   key-press NAMES / key-release NAMES    keysym names of the key's first two levels, "a/A"
//   closed                      the window was asked to close (it then exits)
// The end-to-end tests compare this record with what a task list typed and clicked.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
            case KeyRelease:
                std::printf("%s %s\n", event.type == KeyPress ? "key-press" : "key-release",
                            keyNames(dpy, event.xkey.keycode).c_str());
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
