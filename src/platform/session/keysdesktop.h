#pragma once

#include "platform/desktopkeys.h"

#include <QString>

#include <functional>
#include <memory>

namespace velmorin {

// Who takes the keys of the key bindings in this session.
enum class KeysDesktop : quint8 {
    X11,     // the program grabs them on the root window
    Sway,    // sway's IPC and an include file; sway runs the start command
    Gnome,   // GNOME's custom keybindings; GNOME runs the start command
    Kde,     // KDE's shortcut service; the program hears each press
    Portal,  // the portal's global shortcuts; the program hears each press
    None,    // no way from here: the user binds the start command in the desktop's settings
};

// What the choice looks at.
struct KeysSession {
    QString platform;        // Qt's platform name, as for the desktop backend
    QString swaySocket;      // SWAYSOCK
    QString currentDesktop;  // XDG_CURRENT_DESKTOP, a list separated by ':'
    // Asked only on Wayland outside sway and GNOME, each when the answer decides.
    std::function<bool()> kdeShortcutsOffered;
    std::function<bool()> globalShortcutsOffered;
};

// X11 wherever the program runs on an X server; on Wayland sway's IPC, GNOME's settings, KDE's
// shortcut service, the portal's global shortcuts, in that order; else none.
KeysDesktop keysDesktopFor(const KeysSession& session);
// The session as this process sees it (the environment, the session bus).
KeysSession thisKeysSession(const QString& platform);

// The keys of the key bindings for DESKTOP, whose start command names LAUNCHER; nothing for
// None.
std::unique_ptr<DesktopKeys> openDesktopKeys(KeysDesktop desktop, const QString& launcher);

// What the ホットキー window says above the list: empty where the keys can be bound from here.
QString keysNote(KeysDesktop desktop, const QString& launcher);

// The keys of this program's bindings in the session it runs in (Qt's PLATFORM), with its own
// launcher: what the program publishes its bindings to (nothing where none can take them), and
// the ホットキー window's note.
struct SessionKeys {
    KeysDesktop desktop = KeysDesktop::None;
    std::unique_ptr<DesktopKeys> keys;
    QString note;
};
SessionKeys openSessionKeys(const QString& platform);

}  // namespace velmorin
