#pragma once

#include "platform/bindings.h"

#include "platform/session/keysdesktop.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace velmorin {

class DesktopKeys;
class HotkeyWindow;
class KeyRuns;
class MainWindow;
class MessageBoxes;
class Notifications;

// The program's key bindings: 実行 → ホットキー…, whose 試す runs a binding as its key would, and
// the bound keys published to the session's desktop (grabbed on X11; KDE's shortcuts; sway's and
// GNOME's own bindings, which run the start command) for as long as the program runs. They are
// published again whenever the bindings in the settings change, in the window or from another
// process (`velmorin2 --bind`, --unbind). A key that cannot be taken is said on ERR and by
// notification.
class ProgramHotkeys final : public QObject {
public:
    ProgramHotkeys(MainWindow& window, MessageBoxes& boxes, KeyRuns& runs,
                   Notifications& notifications, SessionKeys keys, std::FILE* err = stderr);
    ~ProgramHotkeys() override;

    HotkeyWindow& window() { return *m_window; }

private:
    void settingsChanged();
    void takeKeys();
    void report(const QStringList& problems);

    Notifications& m_notifications;
    std::FILE* m_err;
    HotkeyWindow* m_window = nullptr;
    std::unique_ptr<DesktopKeys> m_keys;
    QFileSystemWatcher m_watcher;
    // Writing the settings replaces the file in steps; the keys are taken once it is done.
    QTimer m_settle;
    QList<Binding> m_taken;
    // Said once each, not at every change of the bindings.
    QStringList m_said;
};

}  // namespace velmorin
