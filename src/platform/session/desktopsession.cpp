/*
 * Builds the desktop a program drives. A shared RealSession opens the X11 connection, the wlroots
 * connection, the portal check and the data-control clipboard as chooseBackend's probes ask for
 * them, each at most once. It then hands whatever was opened to the chosen backend. The generic
 * openDesktop runs the rule and builds the backend, or falls back to an UnavailableDesktop
 * carrying the reason. keepClipboardAfterExit hands clipboard text the desktop still holds to a
 * child process suited to the backend.
 */
#include "platform/session/desktopsession.h"

#include "platform/clipboardkeeper.h"
#include "platform/portal/portaldesktop.h"
#include "platform/unavailabledesktop.h"
#include "platform/wayland/dataclipboard.h"
#include "platform/wayland/seatkeymap.h"
#include "platform/wayland/wlrootsdesktop.h"
#include "platform/x11/selectionkeeper.h"
#include "platform/x11/x11desktop.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

namespace velmorin {

namespace {

// The real session, each part opened when the rule first asks about it and kept for the backend.
struct RealSession {
    QString platform;
    DesktopHooks hooks;
    bool eventLoopStarted = false;
    std::unique_ptr<X11Desktop> x11;
    std::unique_ptr<WlrootsDesktop> wlroots;
    std::optional<bool> portal;
    std::optional<bool> clipboardControl;
    std::unique_ptr<wayland::DataControlClipboard> clipboard;

    void needEventLoop() {
        // The hook runs at most once. The flag is set even when no hook was given, so later calls
        // do nothing.
        if (!eventLoopStarted && hooks.needEventLoop)
            hooks.needEventLoop();
        eventLoopStarted = true;
    }
    X11Desktop& openX11() {
        if (!x11)
            x11 = std::make_unique<X11Desktop>();
        return *x11;
    }
    WlrootsDesktop& openWlroots() {
        if (!wlroots) {
            // The event loop is requested before the Wayland connection is made; opening X11 asks
            // for none.
            needEventLoop();
            wlroots = std::make_unique<WlrootsDesktop>();
        }
        return *wlroots;
    }
    // The session bus has the desktop portal, running or ready to start.
    bool portalOnBus() {
        if (!portal) {
            needEventLoop();
            const QDBusConnection bus = QDBusConnection::sessionBus();
            QDBusConnectionInterface* service = bus.isConnected() ? bus.interface() : nullptr;
            const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
            // The portal counts as present when it is registered now or the bus can start it on
            // demand. An unconnected bus counts as no portal, and the cached optional keeps the
            // answer.
            portal = service && (service->isServiceRegistered(name).value() ||
                                 service->activatableServiceNames().value().contains(name));
        }
        return *portal;
    }
    // The compositor offers data control: the portal's desktop owns the clipboard through it.
    bool clipboardControlOffered() {
        if (!clipboardControl) {
            needEventLoop();
            // A clipboard that connects is kept so that build can hand it to the portal desktop. A
            // failed connect is also recorded, so it is not retried.
            clipboard = wayland::DataControlClipboard::connect();
            clipboardControl = clipboard != nullptr;
        }
        return *clipboardControl;
    }
    bool displayReachable() {
        // Under xcb the X11 connection is probed, and under any other platform the wlroots one;
        // either stays open for build.
        return platform == u"xcb" ? openX11().valid() : openWlroots().reachable();
    }

    std::unique_ptr<RealDesktop> build(DesktopBackend backend) {
        switch (backend) {
            case DesktopBackend::X11:
                // The probes' connection is moved out. If no probe opened it, this is null, and
                // openDesktop falls back to the unavailable desktop.
                return std::move(x11);
            case DesktopBackend::Wlroots:
                return std::move(wlroots);
            case DesktopBackend::Portal:
                needEventLoop();
                // The clipboard moves into the portal desktop. It is null when
                // clipboardControlOffered was never asked or found no data control.
                return std::make_unique<PortalDesktop>(
                    QDBusConnection::sessionBus(),
                    PortalSetup{.tokens = portal::settingsTokenStore(),
                                .parentWindow = hooks.parentWindow,
                                .clipboard = std::move(clipboard),
                                .readKeymap = wayland::readSeatKeymap,
                                .afterQuestion = hooks.afterQuestion});
            case DesktopBackend::Log:
            case DesktopBackend::Unavailable:
                break;
        }
        return nullptr;
    }
};

QString displayNameFor(const QString& platform) {
    return qEnvironmentVariable(platform == u"wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
}

}  // namespace

DesktopSession openDesktop(DesktopRequest request, const QString& platform,
                           const DesktopHooks& hooks) {
    // Every probe lambda and build share the session, so whatever a probe opened stays alive until
    // the backend takes it.
    auto real = std::make_shared<RealSession>();
    real->platform = platform;
    real->hooks = hooks;
    SessionAccess access;
    access.probes = {
        .platform = platform,
        .displayName = displayNameFor(platform),
        .displayReachable = [real] { return real->displayReachable(); },
        .xTestOffered = [real] { return real->openX11().xTest(); },
        .missingWlrootsProtocols = [real] { return real->openWlroots().missingProtocols(); },
        .portalOnBus = [real] { return real->portalOnBus(); },
        .clipboardControlOffered = [real] { return real->clipboardControlOffered(); },
    };
    access.build = [real](DesktopBackend backend) { return real->build(backend); };
    return openDesktop(request, access, hooks);
}

DesktopSession openDesktop(DesktopRequest request, const SessionAccess& session,
                           const DesktopHooks& hooks) {
    BackendChoice choice = chooseBackend(request, session.probes);
    if (choice.backend == DesktopBackend::Log)
        return {nullptr, std::move(choice)};
    std::unique_ptr<RealDesktop> desktop;
    if (choice.backend != DesktopBackend::Unavailable)
        desktop = session.build(choice.backend);
    if (!desktop) {
        // A chosen backend that could not be built is rewritten as Unavailable with its own
        // reason, so the returned choice matches the returned desktop.
        if (choice.backend != DesktopBackend::Unavailable)
            choice = {.backend = DesktopBackend::Unavailable,
                      .can = capabilitiesOf(DesktopBackend::Unavailable),
                      .reason = QStringLiteral(u"デスクトップを開けなかったため操作できません"),
                      .detail = {}};
        desktop = std::make_unique<UnavailableDesktop>(wholeReason(choice));
    }
    // Every returned desktop, the unavailable one included, gets the program's own-window closer.
    desktop->setOwnWindowCloser(hooks.ownWindowCloser);
    return {std::move(desktop), std::move(choice)};
}

bool keepClipboardAfterExit(const DesktopSession& session) {
    if (!session.desktop)
        return false;
    // Another program may have taken the clipboard since; the toolkit learns it from its events.
    QCoreApplication::processEvents();
    const std::optional<QString> text = session.desktop->heldClipboardText();
    if (!text)
        return false;
    switch (session.choice.backend) {
        case DesktopBackend::X11: {
            // X11 serves the text as UTF-8 bytes. Both Wayland backends, the portal's included,
            // serve it through data control.
            const QByteArray utf8 = text->toUtf8();
            return keepInChild([&utf8](const auto& held) { x11::serveClipboard(utf8, held); });
        }
        case DesktopBackend::Wlroots:
        case DesktopBackend::Portal:
            return keepInChild([&text](const auto& held) {
                wayland::DataControlClipboard::serveUntilReplaced(*text, held);
            });
        case DesktopBackend::Log:
        case DesktopBackend::Unavailable:
            break;
    }
    return false;
}

}  // namespace velmorin
