#pragma once

#include "platform/desktopkeys.h"
#include "platform/portal/portalrequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <chrono>

namespace velmorin {

// The key bindings through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts, KDE Plasma): the desktop grabs the keys, keeps them
// in its own shortcut settings, and tells the program of each press while its session lasts.
class GlobalShortcuts final : public QObject, public DesktopKeys {
    Q_OBJECT

public:
    GlobalShortcuts(const QDBusConnection& bus, std::chrono::milliseconds answerTimeout);
    ~GlobalShortcuts() override;

    // Binds the keys in a new session of the portal (a session's shortcuts are bound once), in
    // place of the session before. The desktop may ask its user first. A key the desktop did not
    // take (another program holds it) is named with where the user can set it.
    QStringList apply(const QList<Binding>& bindings) override;
    void withdraw() override;
    void setOnPress(std::function<void(const Binding&)> onPress) override {
        m_onPress = std::move(onPress);
    }

    // Whether the portal on BUS offers global shortcuts.
    static bool offered(const QDBusConnection& bus);

private Q_SLOTS:
    void onActivated(const QDBusMessage& message);
    void onClosed(const QVariantMap& details);

private:
    void closeSession();

    portal::Requests m_requests;
    QString m_session;
    QList<Binding> m_bound;
    std::function<void(const Binding&)> m_onPress;
};

namespace portal {

// CHORD as the portal's shortcuts are written: "CTRL+ALT+1", "LOGO+F8".
QString trigger(const keynames::KeyChord& chord);

}  // namespace portal

}  // namespace velmorin
