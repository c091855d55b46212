/*
 * Chooses the backend that drives a run from what was requested and from probes of the session,
 * then turns the choice into texts for the user. chooseBackend() first matches a backend requested
 * by name against the Qt platform. It then hands off to x11(), wayland() or portal(), which call
 * the probes in order and return at the first one that decides, so later probes are never called.
 * Every result is built by chosen() or none(), so its capabilities come from capabilitiesOf(). The
 * label, the tooltip and the whole reason only read a finished BackendChoice.
 */
#include "platform/choose.h"

namespace velmorin {

namespace {

// Compared with SessionProbes::platform, which holds Qt's platform name.
const QString kXcb = QStringLiteral("xcb");
const QString kWayland = QStringLiteral("wayland");

// Leaves reason and detail empty; only an Unavailable choice fills them.
BackendChoice chosen(DesktopBackend backend) {
    return {.backend = backend, .can = capabilitiesOf(backend), .reason = {}, .detail = {}};
}

// Unavailable has every capability false.
BackendChoice none(const QString& reason, const QString& detail = {}) {
    return {.backend = DesktopBackend::Unavailable,
            .can = capabilitiesOf(DesktopBackend::Unavailable),
            .reason = reason,
            .detail = detail};
}

// Input through the portal; the clipboard through the compositor's data control, where offered.
BackendChoice portalChosen(const SessionProbes& probes) {
    BackendChoice choice = chosen(DesktopBackend::Portal);
    // An unset probe leaves ownsClipboard false, and the probe is called only when it is set, so
    // the portal can own the clipboard only where data control is offered.
    choice.can.ownsClipboard = probes.clipboardControlOffered && probes.clipboardControlOffered();
    return choice;
}

// The display is probed first. An unset DISPLAY and an unreachable one differ only in the message.
// XTest is asked about only once the server answers.
BackendChoice x11(const SessionProbes& probes) {
    if (!probes.displayReachable()) {
        if (probes.displayName.isEmpty())
            return none(QStringLiteral(u"X の画面が指定されていないため操作できません"),
                        QStringLiteral(u"環境変数 DISPLAY が設定されていません"));
        return none(
            QStringLiteral(u"X の画面（%1）に接続できないため操作できません")
                .arg(probes.displayName),
            QStringLiteral(u"DISPLAY=%1 の X サーバーが応答しません").arg(probes.displayName));
    }
    if (!probes.xTestOffered())
        return none(QStringLiteral(u"この X の画面は、プログラムからのキーとマウスの操作を受け付け"
                                   u"ないため操作できません"),
                    QStringLiteral(u"X サーバーに XTest 拡張がありません"));
    return chosen(DesktopBackend::X11);
}

// The wlroots desktop, else (when the portal may stand in) the portal.
BackendChoice wayland(const SessionProbes& probes, bool portalToo) {
    if (!probes.displayReachable()) {
        // Without the variable, Wayland programs try wayland-0.
        if (probes.displayName.isEmpty())
            return none(QStringLiteral(u"Wayland の合成器が指定されていないため操作できません"),
                        QStringLiteral(u"環境変数 WAYLAND_DISPLAY が設定されておらず、既定の "
                                       u"wayland-0 に応答する合成器もありません"));
        return none(QStringLiteral(u"Wayland の合成器（%1）に接続できないため操作できません")
                        .arg(probes.displayName),
                    QStringLiteral(u"WAYLAND_DISPLAY=%1 に応答する合成器がありません")
                        .arg(probes.displayName));
    }
    // Asked only once the compositor answers. An empty list selects wlroots, and no portal probe
    // is made.
    const QStringList missing = probes.missingWlrootsProtocols();
    if (missing.isEmpty())
        return chosen(DesktopBackend::Wlroots);
    // Only the automatic choice passes portalToo, so a request for "wayland" by name never falls
    // back to the portal.
    if (portalToo && probes.portalOnBus())
        return portalChosen(probes);
    const QString lacks =
        QStringLiteral(u"合成器にないプロトコル: %1").arg(missing.join(QStringLiteral(u"、")));
    // A request for "wayland" by name is refused on the missing protocols alone.
    if (!portalToo)
        return none(QStringLiteral(u"この Wayland の合成器は、wlroots の操作のしくみを備えていない"
                                   u"ため操作できません"),
                    lacks);
    // The automatic choice failed both ways, so the detail names the missing protocols and the
    // absent portal.
    return none(QStringLiteral(u"この Wayland の合成器は、プログラムからのキーとマウスの操作を"
                               u"受け付けないため操作できません"),
                lacks + QStringLiteral(u"。リモート操作のポータル（org.freedesktop.portal."
                                       u"Desktop）もセッションバスにありません"));
}

// A request for the portal does not check the Qt platform; only the bus decides.
BackendChoice portal(const SessionProbes& probes) {
    if (probes.portalOnBus())
        return portalChosen(probes);
    return none(QStringLiteral(u"リモート操作のポータルがないため操作できません"),
                QStringLiteral(u"セッションバスに org.freedesktop.portal.Desktop がありません"));
}

}  // namespace

// Log needs no probes at all. A request by name for X11 or Wayland is refused outright on the
// wrong platform, before any probe runs.
BackendChoice chooseBackend(DesktopRequest request, const SessionProbes& probes) {
    switch (request) {
        case DesktopRequest::Log:
            return chosen(DesktopBackend::Log);
        case DesktopRequest::X11:
            if (probes.platform != kXcb)
                return none(QStringLiteral(u"X の画面で動いていないため操作できません"));
            return x11(probes);
        case DesktopRequest::Wayland:
            if (probes.platform != kWayland)
                return none(QStringLiteral(u"Wayland の画面で動いていないため操作できません"));
            return wayland(probes, false);
        case DesktopRequest::Portal:
            return portal(probes);
        case DesktopRequest::Auto:
            break;
    }
    // For the automatic choice the platform alone picks the path. For example, "offscreen" is
    // refused, with its name in the reason.
    if (probes.platform == kXcb)
        return x11(probes);
    if (probes.platform == kWayland)
        return wayland(probes, true);
    if (probes.platform.isEmpty())
        return none(QStringLiteral(u"画面（X も Wayland も）がないため操作できません"));
    return none(
        QStringLiteral(u"画面のない環境（%1）で動いているため操作できません").arg(probes.platform));
}

// X11 has every capability and wlroots only the clipboard and closing windows. Portal, Log and
// Unavailable fall through to all false, although portalChosen() may set ownsClipboard for the
// portal afterwards.
Capabilities capabilitiesOf(DesktopBackend backend) {
    switch (backend) {
        case DesktopBackend::X11:
            return {.records = true,
                    .globalStopKey = true,
                    .ownsClipboard = true,
                    .closesOtherWindows = true,
                    .sharesWindowIds = true,
                    .clipboardNeedsGui = true};
        case DesktopBackend::Wlroots:
            return {.ownsClipboard = true, .closesOtherWindows = true};
        case DesktopBackend::Portal:
        case DesktopBackend::Log:
        case DesktopBackend::Unavailable:
            break;
    }
    return {};
}

QString platformForEnvironment(const QString& qpaPlatform, const QString& sessionType,
                               const QString& waylandDisplay, const QString& display) {
    // QT_QPA_PLATFORM may list fallbacks ("wayland;xcb") and options ("xcb:option").
    if (!qpaPlatform.isEmpty())
        return qpaPlatform.section(u';', 0, 0).section(u':', 0, 0);
    // A Wayland session wins over DISPLAY, so with both variables set (X programs under Wayland)
    // the result is wayland.
    if (sessionType == kWayland || !waylandDisplay.isEmpty())
        return kWayland;
    if (!display.isEmpty())
        return kXcb;
    return {};
}

// Case-sensitive, exact matches only: "X11" or " x11" gives nothing.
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

// Unavailable shows only the reason in parentheses; the detail is left to the tooltip.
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

QString wholeReason(const BackendChoice& choice) {
    if (choice.detail.isEmpty())
        return choice.reason;
    // The two are joined with a Japanese full stop: a reason R and a detail D give "R。D".
    return choice.reason + u'。' + choice.detail;
}

// Log and Unavailable return early. Any other backend gets its description followed by what it
// cannot do. X11 has all four checked capabilities, so its tooltip is the description alone, while
// wlroots lacks recording and the stop key.
QString desktopTooltip(const BackendChoice& choice) {
    QString what;
    switch (choice.backend) {
        case DesktopBackend::Log:
            return QStringLiteral(u"キーもマウスも送らず、実行した操作を記録するだけです。");
        case DesktopBackend::X11:
            what = QStringLiteral(u"X の画面を、X サーバーの合成入力（XTest）で操作します。");
            break;
        case DesktopBackend::Wlroots:
            what = QStringLiteral(
                u"Wayland の合成器（sway など wlroots を使うもの）を、合成器の"
                u"操作プロトコルで操作します。");
            break;
        case DesktopBackend::Portal:
            what = QStringLiteral(
                u"デスクトップのリモート操作のポータルを通して操作します。"
                u"実行を始めるとデスクトップが許可を求めます。");
            break;
        case DesktopBackend::Unavailable:
            // With a detail present, the reason and the detail each end with 。 and sit on separate
            // lines.
            return choice.detail.isEmpty()
                       ? choice.reason + u'。'
                       : choice.reason + QStringLiteral(u"。\n") + choice.detail + u'。';
    }
    QStringList cannot;
    if (!choice.can.records)
        cannot << QStringLiteral(u"入力の記録");
    if (!choice.can.globalStopKey)
        cannot << QStringLiteral(u"停止キー");
    if (!choice.can.closesOtherWindows)
        cannot << QStringLiteral(u"他のプログラムのウインドウを閉じること");
    if (!choice.can.ownsClipboard)
        cannot << QStringLiteral(u"他のプログラムが前面にあるときのクリップボードへの送信");
    if (cannot.isEmpty())
        return what;
    QString tooltip = what + QStringLiteral(u"\nこのデスクトップでできないこと: ") +
                      cannot.join(QStringLiteral(u"、")) + u'。';
    // The hint is added whenever the stop key is among what cannot be done, which holds for both
    // wlroots and the portal.
    if (!choice.can.globalStopKey)
        tooltip += QStringLiteral(
            u"\n停止キーの代わりに、デスクトップの設定でキーに「velmorin2 --stop」を割り当てて"
            u"ください（README の「Stopping, pausing and stepping a run」）。");
    return tooltip;
}

}  // namespace velmorin
