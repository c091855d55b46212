#include "platform/x11/displayprobe.h"

#include <X11/Xlib.h>

namespace velmorin::x11 {

bool displayAnswers(const QByteArray& name) {
    ::Display* dpy = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!dpy)
        return false;
    XCloseDisplay(dpy);
    return true;
}

}  // namespace velmorin::x11
