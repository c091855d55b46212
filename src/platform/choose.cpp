#include "platform/choose.h"

namespace velmorin {

namespace {

const QString kXcb = QStringLiteral("xcb");
const QString kWayland = QStringLiteral("wayland");

BackendChoice chosen(DesktopBackend backend) {
    return {.backend = backend, .reason = {}};
}

BackendChoice none(const QString& reason) {
    return {.backend = DesktopBackend::Unavailable, .reason = reason};
}

QString missingWaylandReason(const SessionFacts& facts) {
    return QStringLiteral(
               u"この Wayland の画面は操作できません。合成器に %1 がなく、"
               u"RemoteDesktop ポータルもありません")
        .arg(facts.missingProtocols.join(QStringLiteral(u"、")));
}

BackendChoice wayland(const SessionFacts& facts) {
    if (facts.platform != kWayland)
        return none(QStringLiteral(u"Wayland の画面で動いていないため操作できません"));
    if (facts.wlroots == WlrootsProtocols::Offered)
        return chosen(DesktopBackend::Wlroots);
    return none(QStringLiteral(u"この Wayland の画面は操作できません。合成器に %1 がありません")
                    .arg(facts.missingProtocols.join(QStringLiteral(u"、"))));
}

BackendChoice portal(const SessionFacts& facts) {
    if (facts.portal == PortalState::Available)
        return chosen(DesktopBackend::Portal);
    return none(QStringLiteral(u"RemoteDesktop ポータルがないため操作できません"));
}

}  // namespace

BackendChoice chooseBackend(DesktopRequest request, const SessionFacts& facts) {
    switch (request) {
        case DesktopRequest::Log:
            return chosen(DesktopBackend::Log);
        case DesktopRequest::X11:
            if (facts.platform == kXcb)
                return chosen(DesktopBackend::X11);
            return none(QStringLiteral(u"X の画面で動いていないため操作できません"));
        case DesktopRequest::Wayland:
            return wayland(facts);
        case DesktopRequest::Portal:
            return portal(facts);
        case DesktopRequest::Auto:
            break;
    }
    if (facts.platform == kXcb)
        return chosen(DesktopBackend::X11);
    if (facts.platform == kWayland) {
        if (facts.wlroots == WlrootsProtocols::Offered)
            return chosen(DesktopBackend::Wlroots);
        if (facts.portal == PortalState::Available)
            return chosen(DesktopBackend::Portal);
        return none(missingWaylandReason(facts));
    }
    if (facts.platform.isEmpty())
        return none(QStringLiteral(u"画面（X も Wayland も）がないため操作できません"));
    return none(
        QStringLiteral(u"画面のない環境（%1）で動いているため操作できません").arg(facts.platform));
}

QString platformForEnvironment(const QString& qpaPlatform, const QString& sessionType,
                               const QString& waylandDisplay, const QString& display) {
    // QT_QPA_PLATFORM may list fallbacks ("wayland;xcb") and options ("xcb:option").
    if (!qpaPlatform.isEmpty())
        return qpaPlatform.section(u';', 0, 0).section(u':', 0, 0);
    if (sessionType == kWayland || !waylandDisplay.isEmpty())
        return kWayland;
    if (!display.isEmpty())
        return kXcb;
    return {};
}

std::optional<DesktopRequest> desktopRequestNamed(const QString& name) {
    if (name == u"auto")
        return DesktopRequest::Auto;
    if (name == u"log")
        return DesktopRequest::Log;
    if (name == u"x11")
        return DesktopRequest::X11;
    if (name == u"wayland")
        return DesktopRequest::Wayland;
    if (name == u"portal")
        return DesktopRequest::Portal;
    return std::nullopt;
}

QString desktopLabel(const BackendChoice& choice) {
    switch (choice.backend) {
        case DesktopBackend::Log:
            return QStringLiteral(u"デスクトップ: 記録のみ");
        case DesktopBackend::X11:
            return QStringLiteral(u"デスクトップ: X11");
        case DesktopBackend::Wlroots:
            return QStringLiteral(u"デスクトップ: Wayland (wlroots)");
        case DesktopBackend::Portal:
            return QStringLiteral(u"デスクトップ: ポータル");
        case DesktopBackend::Unavailable:
            break;
    }
    return QStringLiteral(u"デスクトップ: なし（%1）").arg(choice.reason);
}

}  // namespace velmorin
