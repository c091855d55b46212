/*
 * Publishes key bindings as GNOME custom keybindings through GSettings, for the settings daemon to
 * grab. Both apply and withdraw go through publish. It writes one entry per binding under this
 * program's own path prefix and rebuilds the shared list so that other entries keep their place
 * and this program's follow, numbered from 0. It also resets its own entries that fell out of the
 * list. Missing schemas are reported instead of opened, since GSettings would abort, and every
 * problem comes back as one text.
 */
#include "platform/gnome/gnomekeybindings.h"

// GLib names a structure member "signals", which Qt's keyword of that name would rewrite.
#undef signals
#include <gio/gio.h>

#include <memory>

namespace velmorin {

namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kListKey = "custom-keybindings";
const QString kFolder =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
const QString kOwnPrefix = kFolder + QStringLiteral("velmorin2-");

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// The schema is looked up recursively in the default source; a missing source or schema yields an
// empty Schema.
Schema lookup(const char* id) {
    // GSettings aborts the program for a schema that is not installed: it is looked up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return Schema(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

bool isOwn(const QString& path) {
    return path.startsWith(kOwnPrefix);
}

// Takes ownership of the NULL-terminated array and frees it; a null array gives an empty list.
QStringList toList(gchar** strings) {
    QStringList list;
    for (gchar** s = strings; s && *s; ++s)
        list << QString::fromUtf8(*s);
    g_strfreev(strings);
    return list;
}

// Everything GNOME needs to keep the bindings, or why it cannot.
struct Store {
    Schema list = lookup(kListSchema);
    Schema entry = lookup(kEntrySchema);
    Settings settings;
    QString problem;

    // Without either schema, settings stays empty and problem says why; publish checks problem
    // before any use of settings.
    Store() {
        if (!list || !entry) {
            problem =
                QStringLiteral(
                    u"GNOME のキー設定 (%1) がこのシステムにないため、キーを割り当てられません")
                    .arg(QString::fromLatin1(kEntrySchema));
            return;
        }
        settings.reset(g_settings_new_full(list.get(), nullptr, nullptr));
    }
    // The entry schema is relocatable: each binding's settings live at their own path.
    Settings at(const QString& path) const {
        return Settings(g_settings_new_full(entry.get(), nullptr, path.toUtf8().constData()));
    }
};

bool setString(GSettings* settings, const char* key, const QString& value) {
    return g_settings_set_string(settings, key, value.toUtf8().constData());
}

// Makes the list of custom keybindings hold this program's entries for BINDINGS (none to take
// them all away), and forgets those of its entries that are left over.
QStringList publish(const QList<Binding>& bindings, const QString& launcher) {
    Store store;
    if (!store.problem.isEmpty())
        return {store.problem};
    QStringList problems;
    const QStringList current = toList(g_settings_get_strv(store.settings.get(), kListKey));

    // Counts only entries written whole, so own paths stay contiguous: bindings A, a misspelt B,
    // then C land at velmorin2-0 and velmorin2-1.
    qsizetype count = 0;
    for (const Binding& binding : bindings) {
        const auto chord = desktopkeys::chordOf(binding);
        if (!chord) {
            problems << QStringLiteral(u"%1: キーの名前が正しくありません").arg(binding.key);
            continue;
        }
        const Settings entry = store.at(gnome::ownPath(count));
        const QString name = QStringLiteral(u"Velmorin２: ") + binding.file;
        const QString command =
            desktopkeys::shellCommand(desktopkeys::startArguments(launcher, binding));
        if (!setString(entry.get(), "name", name) || !setString(entry.get(), "command", command) ||
            !setString(entry.get(), "binding", gnome::accelerator(*chord))) {
            problems << QStringLiteral(u"%1: GNOME のキー設定に書き込めません").arg(binding.key);
            // A half-written entry is reset, and its index is reused by the next binding.
            g_settings_reset(entry.get(), "name");
            g_settings_reset(entry.get(), "command");
            g_settings_reset(entry.get(), "binding");
            continue;
        }
        ++count;
    }
    const QStringList merged = gnome::mergedPaths(current, count);
    // Own entries dropped from the list are reset: going from three before to one now clears
    // velmorin2-1 and velmorin2-2.
    for (const QString& path : current) {
        if (isOwn(path) && !merged.contains(path)) {
            const Settings entry = store.at(path);
            g_settings_reset(entry.get(), "name");
            g_settings_reset(entry.get(), "command");
            g_settings_reset(entry.get(), "binding");
        }
    }
    if (merged != current) {
        // The UTF-8 copies must outlive the pointer array passed to GSettings, which ends in a
        // null entry.
        std::vector<QByteArray> utf8;
        std::vector<const gchar*> strings;
        for (const QString& path : merged)
            utf8.push_back(path.toUtf8());
        for (const QByteArray& path : utf8)
            strings.push_back(path.constData());
        strings.push_back(nullptr);
        if (!g_settings_set_strv(store.settings.get(), kListKey, strings.data()))
            problems << QStringLiteral(u"GNOME のキー設定の一覧に書き込めません");
    }
    // The settings go to dconf in the background; the bindings count once they are there.
    g_settings_sync();
    return problems;
}

}  // namespace

namespace gnome {

// Modifiers come in a fixed order before the key, so Ctrl+Shift with F8 gives <Control><Shift>F8.
QString accelerator(const keynames::KeyChord& chord) {
    QString text;
    const std::pair<keynames::Modifier, const char16_t*> modifiers[] = {
        {keynames::Ctrl, u"<Control>"},
        {keynames::Alt, u"<Alt>"},
        {keynames::Shift, u"<Shift>"},
        {keynames::Super, u"<Super>"},
    };
    for (const auto& [modifier, written] : modifiers) {
        if (chord.modifiers & modifier)
            text += QString::fromUtf16(written);
    }
    return text + desktopkeys::keyAlone(chord);
}

// For index 2 this gives …/custom-keybindings/velmorin2-2/; a relocatable schema's path must end
// in a slash.
QString ownPath(qsizetype index) {
    return kOwnPrefix + QString::number(index) + u'/';
}

// Other programs' paths keep their order, and this program's follow, renumbered from 0 to count-1
// wherever they stood before.
QStringList mergedPaths(const QStringList& current, qsizetype count) {
    QStringList merged;
    for (const QString& path : current) {
        if (!isOwn(path))
            merged << path;
    }
    for (qsizetype i = 0; i < count; ++i)
        merged << ownPath(i);
    return merged;
}

}  // namespace gnome

GnomeKeybindings::GnomeKeybindings(QString launcher) : m_launcher(std::move(launcher)) {}

QStringList GnomeKeybindings::apply(const QList<Binding>& bindings) {
    return publish(bindings, m_launcher);
}

// An empty list resets every own entry the list held and removes it from the list; any problems
// found are dropped.
void GnomeKeybindings::withdraw() {
    publish({}, m_launcher);
}

}  // namespace velmorin
