#include "platform/x11/windowtype.h"

#include <QGuiApplication>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velmorin::x11 {

namespace {

// The name the running window manager gives itself (EWMH), or an empty text.
QByteArray windowManagerName(::Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto read = [display](Window window, Atom property, Atom type) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        QByteArray value;
        if (XGetWindowProperty(display, window, property, 0, 64, False, type, &actualType, &format,
                               &count, &after, &data) == Success &&
            data) {
            if (actualType == type)
                // Xlib hands 32-bit items over as longs.
                value = QByteArray(
                    reinterpret_cast<const char*>(data),
                    static_cast<qsizetype>(count * (format == 32 ? sizeof(long) : format / 8)));
            XFree(data);
        }
        return value;
    };
    const QByteArray manager = read(DefaultRootWindow(display), check, XA_WINDOW);
    if (manager.size() < static_cast<qsizetype>(sizeof(Window)))
        return {};
    Window window = 0;
    std::memcpy(&window, manager.constData(), sizeof window);
    return read(window, name, utf8);
}

}  // namespace

void keepFromMinimising(QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    ::Display* display = x11 ? x11->display() : nullptr;
    if (!display || windowManagerName(display) != "Openbox")
        return;
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom toolbar = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False);
    XChangeProperty(display, static_cast<Window>(window.winId()), type, XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&toolbar), 1);
    XFlush(display);
}

}  // namespace velmorin::x11
