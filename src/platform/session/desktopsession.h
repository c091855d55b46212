#pragma once

#include "platform/choose.h"
#include "platform/realdesktop.h"

#include <functional>
#include <memory>

namespace velmorin {

struct DesktopHooks {
    // Called with the foreground window before Dst asks it to close: returns true when the
    // window is one of the program's own and has been closed through the toolkit.
    std::function<bool(WindowHandle)> ownWindowCloser;
    // Called once, before the first step that needs an event loop (a Wayland connection's
    // notifier, the session bus): a program without one yet starts it here.
    std::function<void()> needEventLoop;
    // The window a desktop's question about its input belongs to, in the portal's terms
    // ("x11:" and the window id in hexadecimal); empty for none.
    std::function<QString()> parentWindow;
    // Called once a desktop's question about its input has been answered, before the run goes
    // on: the question's window took the keyboard from the program's.
    std::function<void()> afterQuestion;
};

// The desktop a program drives, and how it was chosen.
struct DesktopSession {
    // Nothing for the log backend, which the caller builds around its own record.
    std::unique_ptr<Desktop> desktop;
    BackendChoice choice;
};

// The session as openDesktop sees it: the rule's probes, and the backend built once chosen
// (from what the probes opened, where they did).
struct SessionAccess {
    SessionProbes probes;
    std::function<std::unique_ptr<RealDesktop>(DesktopBackend)> build;
};

// The one place that looks at the session and builds its backend, by chooseBackend's rule: the
// chosen backend with the program's own-window closer, or a desktop that stops every run needing
// it with the reason. Probes only what the choice needs.
DesktopSession openDesktop(DesktopRequest request, const QString& platform,
                           const DesktopHooks& hooks);
DesktopSession openDesktop(DesktopRequest request, const SessionAccess& session,
                           const DesktopHooks& hooks);

// Where the session's desktop still holds clipboard text it set, hands it to a process of its
// own that serves it until another program takes the clipboard, as the command-line clipboard
// tools do: the text outlives this process. True once that process holds it.
bool keepClipboardAfterExit(const DesktopSession& session);

}  // namespace velmorin
