#include "platform/x11/selectionkeeper.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

namespace velmorin::x11 {

namespace {

// The display gone: nothing is left to serve.
int displayLost(Display*) {
    _exit(0);
}

struct Atoms {
    Atom clipboard, targets, utf8, text, plain, plainUtf8, timestamp;
};

// Answers one request for the clipboard's contents.
void answer(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms,
            const QByteArray& utf8, Time ownedAt) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // An old client names no property: the target stands for it.
    const Atom property = request.property != None ? request.property : request.target;
    reply.property = property;
    // A text too large for one request would need the incremental transfer; it is refused.
    const long room = XExtendedMaxRequestSize(display) > 0 ? XExtendedMaxRequestSize(display)
                                                           : XMaxRequestSize(display);
    if (request.target == atoms.targets) {
        const Atom offered[] = {atoms.targets, atoms.timestamp, atoms.utf8,
                                atoms.text,    atoms.plain,     atoms.plainUtf8};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), std::size(offered));
    } else if (request.target == atoms.timestamp) {
        const long time = static_cast<long>(ownedAt);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
    } else if ((request.target == atoms.utf8 || request.target == atoms.text ||
                request.target == atoms.plain || request.target == atoms.plainUtf8) &&
               utf8.size() < (room - 64) * 4) {
        const Atom type = request.target == atoms.text ? atoms.utf8 : request.target;
        XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.constData()),
                        static_cast<int>(utf8.size()));
    } else {
        reply.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

}  // namespace

void serveClipboard(const QByteArray& utf8, const std::function<void()>& held) {
    XSetIOErrorHandler(displayLost);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const Atoms atoms{XInternAtom(display, "CLIPBOARD", False),
                      XInternAtom(display, "TARGETS", False),
                      XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "TEXT", False),
                      XInternAtom(display, "text/plain", False),
                      XInternAtom(display, "text/plain;charset=utf-8", False),
                      XInternAtom(display, "TIMESTAMP", False)};
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The owner names the time it took the selection: a property change on its own window
    // tells the server's time.
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, atoms.timestamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != PropertyNotify);
    const Time ownedAt = event.xproperty.time;
    XSetSelectionOwner(display, atoms.clipboard, window, ownedAt);
    if (XGetSelectionOwner(display, atoms.clipboard) != window) {
        XCloseDisplay(display);
        return;
    }
    held();
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == SelectionClear)
            break;
        if (event.type == SelectionRequest)
            answer(display, event.xselectionrequest, atoms, utf8, ownedAt);
    }
    XCloseDisplay(display);
}

}  // namespace velmorin::x11
