#pragma once

#include <QString>
#include <QStringList>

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

enum class WlrootsProtocols : quint8 { Offered, Missing };
enum class PortalState : quint8 { Available, Missing };

// What the session offers, as probed at start.
struct SessionFacts {
    QString platform;  // Qt's platform name: xcb, wayland, offscreen …
    WlrootsProtocols wlroots = WlrootsProtocols::Missing;
    QStringList missingProtocols;  // the wlroots globals the compositor lacks
    PortalState portal = PortalState::Missing;
};

struct BackendChoice {
    DesktopBackend backend = DesktopBackend::Unavailable;
    // Why nothing drives the session (for Unavailable): shown when a run needs the desktop.
    QString reason;
};

// Picks the backend for a session: X11 on xcb; on Wayland the wlroots protocols, else the
// portal; else none, with the reason naming what is missing. A backend asked for by name is
// taken when the session offers it and refused with the reason otherwise.
BackendChoice chooseBackend(DesktopRequest request, const SessionFacts& facts);

// The Qt platform a program started in this environment runs on, as Qt picks it: the one
// QT_QPA_PLATFORM names, else Wayland in a Wayland session, else xcb with an X display; empty
// when there is neither.
QString platformForEnvironment(const QString& qpaPlatform, const QString& sessionType,
                               const QString& waylandDisplay, const QString& display);

// "log", "x11", "wayland", "portal" or "auto"; nothing for any other text.
std::optional<DesktopRequest> desktopRequestNamed(const QString& name);

// The main window's line saying which desktop drives the run.
QString desktopLabel(const BackendChoice& choice);

}  // namespace velmorin
