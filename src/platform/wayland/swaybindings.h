#pragma once

#include "platform/desktopkeys.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmorin {

// The key bindings on sway: bound over sway's IPC while it runs (bindsym … exec, the launcher's
// start command), and written to an include file, so that a line `include` in the user's sway
// configuration keeps them over `swaymsg reload` and the next login.
class SwayBindings final : public DesktopKeys {
public:
    struct Setup {
        QString socket;       // SWAYSOCK
        QString launcher;     // the absolute path of `velmorin2`
        QString includeFile;  // where the bindings are written for the configuration
    };
    explicit SwayBindings(Setup setup);

    QStringList apply(const QList<Binding>& bindings) override;
    void withdraw() override;

    // ~/.config/velmorin2/sway-bindings (under XDG_CONFIG_HOME where set).
    static QString defaultIncludeFile();

private:
    QStringList publish(const QList<Binding>& bindings);

    Setup m_setup;
    // The keys, in sway's names, bound by this program over IPC.
    QSet<QString> m_bound;
};

namespace sway {

// CHORD as sway names keys in bindsym: "Ctrl+Mod1+Shift+Mod4+F8".
QString keyName(const keynames::KeyChord& chord);

// The command of bindsym for BINDING, which sway turns into the start command's shell line at
// the press, or why the file's name cannot be written in sway's configuration unchanged.
std::variant<QString, QString> execCommand(const QString& launcher, const Binding& binding);

// The line that binds KEY (sway's name) to COMMAND, in the configuration and over IPC alike.
QString bindLine(const QString& key, const QString& command);
// The keys bound by the bind lines of an include file's TEXT.
QSet<QString> boundKeys(const QString& text);

}  // namespace sway

}  // namespace velmorin
