#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmorin {

// The desktops a run can drive.
enum class DesktopBackend : quint8 {
    Log,          // records and touches nothing: the runner's default and the tests'
    X11,          // XTest and EWMH on an X server
    Wlroots,      // a wlroots compositor's own protocols (sway, Hyprland, river, labwc, Wayfire)
    Portal,       // the RemoteDesktop portal (GNOME, KDE)
    Unavailable,  // nothing can drive this session: runs that need the desktop stop and say why
};

// What was asked for: a backend by name, or "auto", as the program chooses.
enum class DesktopRequest : quint8 { Auto, Log, X11, Wayland, Portal };

// What a backend can do beyond sending keys and moving the pointer; callers read these and never
// the backend's name.
struct Capabilities {
    bool records = false;             // the whole desktop's input can be recorded
    bool globalStopKey = false;       // a key grabbed for the whole desktop can stop a run
    bool ownsClipboard = false;       // Cls leaves text other programs can paste
    bool closesOtherWindows = false;  // Dst can close another program's window
    // The foreground window is named by the window system's own id, the one the toolkit gives
    // its windows too; elsewhere a window of the program is in front exactly when it is active.
    bool sharesWindowIds = false;
    // The clipboard is the toolkit's: it needs a running QGuiApplication.
    bool clipboardNeedsGui = false;

    bool operator==(const Capabilities&) const = default;
};

struct BackendChoice {
    DesktopBackend backend = DesktopBackend::Unavailable;
    Capabilities can;
    // Why nothing drives the session (for Unavailable), in plain words: shown when a run needs
    // the desktop. The detail names the technical parts behind it (protocols, services).
    QString reason;
    QString detail;
};

// The questions the rule asks about the session. Each is asked at most once, and only when the
// answer decides something.
struct SessionProbes {
    QString platform;  // Qt's platform name: xcb, wayland, offscreen …; empty for none
    // The display or compositor it names (DISPLAY, WAYLAND_DISPLAY); empty when the variable is
    // not set.
    QString displayName;
    std::function<bool()> displayReachable;                // the X server or compositor answers
    std::function<bool()> xTestOffered;                    // the X server takes synthetic input
    std::function<QStringList()> missingWlrootsProtocols;  // empty when all are offered
    std::function<bool()> portalOnBus;                     // the desktop portal is on the bus
    // The compositor lets a program own the clipboard (data control), asked for the portal only.
    std::function<bool()> clipboardControlOffered;
};

// The one rule: X11 on xcb; on Wayland the wlroots protocols, else the portal; else none, with
// the reason. A backend asked for by name is taken when the session offers it and refused with
// the reason otherwise.
BackendChoice chooseBackend(DesktopRequest request, const SessionProbes& probes);

// What each backend can do.
Capabilities capabilitiesOf(DesktopBackend backend);

// The Qt platform a program started in this environment runs on, as Qt picks it: the one
// QT_QPA_PLATFORM names, else Wayland in a Wayland session, else xcb with an X display; empty
// when there is neither.
QString platformForEnvironment(const QString& qpaPlatform, const QString& sessionType,
                               const QString& waylandDisplay, const QString& display);

// "log", "x11", "wayland", "portal" or "auto"; nothing for any other text.
std::optional<DesktopRequest> desktopRequestNamed(const QString& name);

// The reason followed by its detail: what a run that needs the desktop is told.
QString wholeReason(const BackendChoice& choice);

// The main window's line saying which desktop drives the run, and its tooltip: the whole reason
// in plain words, then the technical detail.
QString desktopLabel(const BackendChoice& choice);
QString desktopTooltip(const BackendChoice& choice);

}  // namespace velmorin
