#pragma once

#include "platform/choose.h"
#include "platform/desktop.h"

#include <functional>
#include <memory>

namespace velmorin {

struct DesktopHooks {
    // Builds the RemoteDesktop portal desktop, or nothing when no portal answers. Unset, the
    // session bus is asked whether it has the desktop portal.
    std::function<std::unique_ptr<Desktop>()> makePortal;
    // Called with the foreground window before Dst asks it to close: returns true when the
    // window is one of the program's own and has been closed through the toolkit.
    std::function<bool(WindowHandle)> ownWindowCloser;
};

// The desktop a program drives, and how it was chosen.
struct DesktopSession {
    // Nothing for the log backend, which the caller builds around its own record.
    std::unique_ptr<Desktop> desktop;
    BackendChoice choice;
};

// The one place that looks at the session and builds its backend: X11 on xcb; on Wayland the
// wlroots desktop when the compositor offers its protocols, else the portal; else a desktop
// that stops every run needing it with the reason. Probes only what the choice needs.
DesktopSession openDesktop(DesktopRequest request, const QString& platform,
                           const DesktopHooks& hooks);

}  // namespace velmorin
