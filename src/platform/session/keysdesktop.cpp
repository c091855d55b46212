/*
 * Decides which desktop's mechanism carries the program's global key bindings, and opens it.
 * keysDesktopFor reads the platform, the Sway socket and XDG_CURRENT_DESKTOP from a KeysSession,
 * calling its D-Bus probes only when needed. openDesktopKeys builds the matching DesktopKeys
 * object. openSessionKeys ties both to this process's environment, with a note when no mechanism
 * fits, and GrabbedKeys adapts the X11 grab to DesktopKeys.
 */
#include "platform/session/keysdesktop.h"

#include "platform/gnome/gnomekeybindings.h"
#include "platform/kde/kdeshortcuts.h"
#include "platform/portal/globalshortcuts.h"
#include "platform/wayland/swaybindings.h"
#include "platform/x11/bindingkeys.h"

#include <QDBusConnection>

namespace velmorin {

namespace {

using namespace std::chrono_literals;

// The user may take a while over KDE's question about the shortcuts.
constexpr auto kShortcutsAnswerTime = 120s;

// The X11 grab, as the other desktops' keys are seen.
class GrabbedKeys final : public DesktopKeys {
public:
    QStringList apply(const QList<Binding>& bindings) override { return m_keys.grab(bindings); }
    void withdraw() override { m_keys.release(); }
    void setOnPress(std::function<void(const Binding&)> onPress) override {
        m_keys.setOnPress(std::move(onPress));
    }

private:
    BindingKeys m_keys;
};

}  // namespace

KeysDesktop keysDesktopFor(const KeysSession& session) {
    // xcb always gets the X11 grab, and platforms other than xcb and wayland get none.
    if (session.platform == u"xcb")
        return KeysDesktop::X11;
    if (session.platform != u"wayland")
        return KeysDesktop::None;
    // A Sway socket in the environment wins over XDG_CURRENT_DESKTOP.
    if (!session.swaySocket.isEmpty())
        return KeysDesktop::Sway;
    // The variable may list several names separated by colons: "KDE:plasma" gives KDE and plasma.
    // GNOME is chosen without any probe.
    const QStringList desktops = session.currentDesktop.split(u':', Qt::SkipEmptyParts);
    if (desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return KeysDesktop::Gnome;
    // KDE counts only when its shortcut service is offered; otherwise the portal's global
    // shortcuts are tried. A probe left unset counts as not offered.
    if (desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive) &&
        session.kdeShortcutsOffered && session.kdeShortcutsOffered())
        return KeysDesktop::Kde;
    if (session.globalShortcutsOffered && session.globalShortcutsOffered())
        return KeysDesktop::Portal;
    return KeysDesktop::None;
}

KeysSession thisKeysSession(const QString& platform) {
    return {
        .platform = platform,
        .swaySocket = qEnvironmentVariable("SWAYSOCK"),
        .currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        .kdeShortcutsOffered = [] { return KdeShortcuts::offered(QDBusConnection::sessionBus()); },
        .globalShortcutsOffered =
            [] {
                const QDBusConnection bus = QDBusConnection::sessionBus();
                // An unconnected session bus means no portal shortcuts, without asking the portal.
                return bus.isConnected() && GlobalShortcuts::offered(bus);
            }};
}

std::unique_ptr<DesktopKeys> openDesktopKeys(KeysDesktop desktop, const QString& launcher) {
    switch (desktop) {
        case KeysDesktop::X11:
            return std::make_unique<GrabbedKeys>();
        case KeysDesktop::Sway:
            // The socket is read again from the environment here, not taken from the KeysSession
            // that chose Sway.
            return std::make_unique<SwayBindings>(
                SwayBindings::Setup{.socket = qEnvironmentVariable("SWAYSOCK"),
                                    .launcher = launcher,
                                    .includeFile = SwayBindings::defaultIncludeFile()});
        case KeysDesktop::Gnome:
            return std::make_unique<GnomeKeybindings>(launcher);
        case KeysDesktop::Kde:
            return std::make_unique<KdeShortcuts>(QDBusConnection::sessionBus());
        case KeysDesktop::Portal:
            return std::make_unique<GlobalShortcuts>(QDBusConnection::sessionBus(),
                                                     kShortcutsAnswerTime);
        case KeysDesktop::None:
            break;
    }
    return nullptr;
}

QString keysNote(KeysDesktop desktop, const QString& launcher) {
    // Only None gets a note, built by cannotBindHere from the launcher; every other desktop gets
    // an empty string.
    return desktop == KeysDesktop::None ? desktopkeys::cannotBindHere(launcher) : QString();
}

SessionKeys openSessionKeys(const QString& platform) {
    const KeysDesktop desktop = keysDesktopFor(thisKeysSession(platform));
    const QString launcher = desktopkeys::ownLauncher();
    return {.desktop = desktop,
            .keys = openDesktopKeys(desktop, launcher),
            .note = keysNote(desktop, launcher)};
}

}  // namespace velmorin
