#include "platform/session/desktopsession.h"

#include "platform/portal/portaldesktop.h"
#include "platform/unavailabledesktop.h"
#include "platform/wayland/wlrootsdesktop.h"
#include "platform/x11/x11desktop.h"

#include <QDBusConnectionInterface>

namespace velmorin {

namespace {

DesktopSession unavailable(BackendChoice choice) {
    return {std::make_unique<UnavailableDesktop>(choice.reason), std::move(choice)};
}

// The portal desktop when the session bus has the desktop portal, running or ready to start.
std::unique_ptr<Desktop> portalIfPresent(const DesktopHooks& hooks) {
    if (hooks.makePortal)
        return hooks.makePortal();
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* service = bus.isConnected() ? bus.interface() : nullptr;
    const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    if (!service || (!service->isServiceRegistered(portal).value() &&
                     !service->activatableServiceNames().value().contains(portal)))
        return nullptr;
    auto desktop = std::make_unique<PortalDesktop>(bus);
    desktop->setOwnWindowCloser(hooks.ownWindowCloser);
    return desktop;
}

}  // namespace

DesktopSession openDesktop(DesktopRequest request, const QString& platform,
                           const DesktopHooks& hooks) {
    SessionFacts facts;
    facts.platform = platform;
    std::unique_ptr<WlrootsDesktop> wlroots;
    std::unique_ptr<Desktop> portal;
    const bool wayland = platform == u"wayland";
    if (wayland && (request == DesktopRequest::Auto || request == DesktopRequest::Wayland)) {
        wlroots = std::make_unique<WlrootsDesktop>();
        facts.missingProtocols = wlroots->missingProtocols();
        if (facts.missingProtocols.isEmpty())
            facts.wlroots = WlrootsProtocols::Offered;
    }
    const bool portalWanted =
        request == DesktopRequest::Portal ||
        (request == DesktopRequest::Auto && wayland && facts.wlroots == WlrootsProtocols::Missing);
    if (portalWanted) {
        portal = portalIfPresent(hooks);
        if (portal)
            facts.portal = PortalState::Available;
    }

    BackendChoice choice = chooseBackend(request, facts);
    switch (choice.backend) {
        case DesktopBackend::Log:
            return {nullptr, std::move(choice)};
        case DesktopBackend::X11: {
            auto x11 = std::make_unique<X11Desktop>();
            if (!x11->valid()) {
                choice = {.backend = DesktopBackend::Unavailable,
                          .reason = QStringLiteral(u"X の画面を開けないため操作できません")};
                return unavailable(std::move(choice));
            }
            x11->setOwnWindowCloser(hooks.ownWindowCloser);
            return {std::move(x11), std::move(choice)};
        }
        case DesktopBackend::Wlroots:
            wlroots->setOwnWindowCloser(hooks.ownWindowCloser);
            return {std::move(wlroots), std::move(choice)};
        case DesktopBackend::Portal:
            return {std::move(portal), std::move(choice)};
        case DesktopBackend::Unavailable:
            break;
    }
    return unavailable(std::move(choice));
}

}  // namespace velmorin
