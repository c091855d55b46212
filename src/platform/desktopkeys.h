#pragma once

#include "platform/bindings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmorin {

// The key bindings handed to a desktop that grabs keys itself (sway, GNOME, KDE). The desktop
// keeps them and, at a press, runs the launcher's start command or tells the program.
class DesktopKeys {
public:
    virtual ~DesktopKeys() = default;

    // Publishes BINDINGS in place of those published before, which the desktop forgets. What
    // could not be published is given back, one text each; the rest holds.
    virtual QStringList apply(const QList<Binding>& bindings) = 0;
    // Takes every key this program published away from the desktop.
    virtual void withdraw() = 0;
    // Called from the event loop once per press, where the press reaches the program itself
    // (X11, KDE, the portal); a desktop that runs the start command never calls it.
    virtual void setOnPress(std::function<void(const Binding&)> onPress) { (void)onPress; }
};

namespace desktopkeys {

// The launcher `velmorin2` that belongs to the program at PROGRAM (…/libexec/velmorin2/velmorin2):
// the one in bin beside libexec, or, in the build tree, the one built in app beside it.
QString launcherFor(const QString& program);
// The launcher of this program.
QString ownLauncher();

// What the desktop runs at the press of BINDING's key: the launcher with --start and the file,
// and --speed when the binding's speed is not the normal one.
QStringList startArguments(const QString& launcher, const Binding& binding);

// ARGUMENTS as one command line of the POSIX shell (GLib's command-line parser reads it alike):
// each word in single quotes, so no character of a file name is taken as syntax.
QString shellCommand(const QStringList& arguments);

// The chord of BINDING's key; nothing for a key name that is none.
std::optional<keynames::KeyChord> chordOf(const Binding& binding);
// The key of CHORD alone, without its modifiers, by its X keysym name ("1", "F8", "Return").
QString keyAlone(const keynames::KeyChord& chord);

// What the ホットキー window says where the keys cannot be bound from here: how to bind them in
// the desktop's own settings instead.
QString cannotBindHere(const QString& launcher);

}  // namespace desktopkeys

}  // namespace velmorin
