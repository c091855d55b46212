#pragma once

#include "platform/desktopkeys.h"

#include <QString>
#include <QStringList>

namespace velmorin {

// The key bindings on GNOME: custom keybindings of GNOME's settings daemon, kept in GSettings
// (org.gnome.settings-daemon.plugins.media-keys, custom-keybindings), each a
// custom-keybinding at a path of this program's own whose command is the launcher's start
// command. GNOME keeps them across logins; the entries of other programs are left as they are.
class GnomeKeybindings final : public DesktopKeys {
public:
    explicit GnomeKeybindings(QString launcher);

    QStringList apply(const QList<Binding>& bindings) override;
    void withdraw() override;

private:
    QString m_launcher;
};

namespace gnome {

// CHORD in GNOME's accelerator syntax: "<Control><Alt>1", "<Super>F8".
QString accelerator(const keynames::KeyChord& chord);

// The path of this program's INDEXth custom keybinding.
QString ownPath(qsizetype index);
// The list of custom keybindings with this program's COUNT entries in place of those it had:
// the other programs' entries stay first, in their order.
QStringList mergedPaths(const QStringList& current, qsizetype count);

}  // namespace gnome

}  // namespace velmorin
