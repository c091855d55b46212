#pragma once

#include "platform/desktopkeys.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>

namespace velmorin {

// The key bindings on KDE Plasma: global shortcuts of KDE's own shortcut service (kglobalaccel,
// which KDE programs register theirs with), under a component of this program, so they show in
// System Settings → Shortcuts and KDE grabs the keys. The service tells the program of each
// press. (Plasma 5.27's global-shortcuts portal registers nothing that a program asks for: it
// only opens the settings page.)
class KdeShortcuts final : public QObject, public DesktopKeys {
    Q_OBJECT

public:
    explicit KdeShortcuts(const QDBusConnection& bus);

    // Registers a shortcut per binding with its key, in place of the program's shortcuts before
    // (also those a program before this one left). A key another program's shortcut holds is
    // refused by KDE and named.
    QStringList apply(const QList<Binding>& bindings) override;
    // Removes the program's shortcuts from KDE.
    void withdraw() override;
    void setOnPress(std::function<void(const Binding&)> onPress) override {
        m_onPress = std::move(onPress);
    }

    // Whether KDE's shortcut service is on BUS (running, or to be started by it).
    static bool offered(const QDBusConnection& bus);

private Q_SLOTS:
    void onPressed(const QString& component, const QString& shortcut, qlonglong timestamp);

private:
    QString componentPath();
    QStringList registeredNames();
    void watchPresses();

    QDBusConnection m_bus;
    QString m_componentPath;
    QList<Binding> m_bound;
    std::function<void(const Binding&)> m_onPress;
};

namespace kde {

// CHORD as a Qt key code with its modifiers, as KDE keeps shortcuts; 0 for a key Qt has no code
// for.
int keyCode(const keynames::KeyChord& chord);

}  // namespace kde

}  // namespace velmorin
