#pragma once

#include "platform/keys/keynames.h"
#include "platform/runspeed.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QSettings;

namespace velmorin {

// A key that runs a task file from any window, at its own speed.
struct Binding {
    QString key;   // as keynames::name writes it
    QString file;  // absolute path
    double speed = runspeed::kNormal;

    friend bool operator==(const Binding&, const Binding&) = default;
};

// The key bindings, kept in the program's settings (programSettings()) under "bindings".
class BindingList {
public:
    // What a binding's key is refused for by the desktop itself (another program holds it), or
    // nothing; asked only where the desktop can tell.
    using DesktopCheck = std::function<std::optional<QString>(const keynames::KeyChord&)>;

    // Reads the list from SETTINGS. An entry edited by hand stays as it is, also one whose key
    // or speed is unusable (see problem()), so that saving the list never loses it.
    static BindingList load(QSettings& settings);
    // Writes the whole list; false when the settings file could not be written.
    bool save(QSettings& settings) const;

    const QList<Binding>& entries() const { return m_entries; }
    // The binding of KEY, written in any way the key names allow (or as it stands, for a key
    // that is no key name); -1 when none.
    qsizetype indexOf(const QString& key) const;

    // The binding to add for KEY, FILE (relative to the working folder) and SPEED, or why it is
    // refused: an unknown key, a key bound already or kept by the desktop, a file that cannot be
    // read, a speed out of range. The list is not changed.
    std::variant<Binding, QString> bindingFor(const QString& key, const QString& file, double speed,
                                              const DesktopCheck& desktop) const;
    void add(const Binding& binding) { m_entries.append(binding); }
    void removeAt(qsizetype index) { m_entries.removeAt(index); }

    // What keeps a binding from working (an unknown key, a speed out of range), or nothing.
    static std::optional<QString> problem(const Binding& binding);

private:
    QList<Binding> m_entries;
};

}  // namespace velmorin
