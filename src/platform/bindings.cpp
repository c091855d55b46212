/*
 * Reads and writes the key bindings as a QSettings array, matches keys by one written form, and
 * checks a new binding before it is added. load() keeps each stored entry as it was written.
 * save() clears the group and then rewrites the whole list, so the array always mirrors the list
 * in order. bindingFor() runs its checks in a fixed order and returns the first refusal as a
 * message. It asks the desktop only after every local check has passed, and it never changes the
 * list.
 */
#include "platform/bindings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace velmorin {

namespace {

const QString kGroup = QStringLiteral("bindings");
const QString kKey = QStringLiteral("key");
const QString kFile = QStringLiteral("file");
const QString kSpeed = QStringLiteral("speed");

// The key as the list keeps it: its one written form, or the text itself when it names no key.
QString normalised(const QString& key) {
    const std::optional<keynames::KeyChord> chord = keynames::parse(key);
    // Only text that names no key is trimmed, so " foo" and "foo" count as the same key.
    return chord ? keynames::name(*chord) : key.trimmed();
}

// Returns the first problem found, in order: the path is missing, it is not a regular file (a
// folder, for example), or it will not open for reading. Returns nothing when the file opens; the
// file closes again when `file` goes out of scope.
std::optional<QString> unreadable(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral(u"タスクファイル '%1' がありません").arg(path);
    if (!info.isFile())
        return QStringLiteral(u"'%1' はタスクファイルではありません (通常のファイルではありません)")
            .arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral(u"タスクファイル '%1' を読めません: %2")
            .arg(path, file.errorString());
    return std::nullopt;
}

}  // namespace

BindingList BindingList::load(QSettings& settings) {
    BindingList list;
    // The count is 0 when the group is absent, which gives an empty list.
    const int size = settings.beginReadArray(kGroup);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        const QString speed = settings.value(kSpeed).toString();
        list.m_entries.append({.key = settings.value(kKey).toString(),
                               .file = settings.value(kFile).toString(),
                               .speed = runspeed::read(speed).value_or(speed.isEmpty() ? 1 : 0)});
    }
    settings.endArray();
    return list;
}

bool BindingList::save(QSettings& settings) const {
    // Removing the group first keeps entries past the new end of an earlier, longer list from
    // surviving the rewrite.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, static_cast<int>(m_entries.size()));
    for (int i = 0; i < m_entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kKey, m_entries[i].key);
        settings.setValue(kFile, m_entries[i].file);
        settings.setValue(kSpeed, runspeed::text(m_entries[i].speed));
    }
    settings.endArray();
    // Flushes to disk, so the status checked next covers this write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// A linear scan that returns the first match, so a later duplicate of the same key is never found.
qsizetype BindingList::indexOf(const QString& key) const {
    const QString wanted = normalised(key);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (normalised(m_entries[i].key) == wanted)
            return i;
    }
    return -1;
}

std::variant<Binding, QString> BindingList::bindingFor(const QString& key, const QString& file,
                                                       double speed,
                                                       const DesktopCheck& desktop) const {
    const std::optional<keynames::KeyChord> chord = keynames::parse(key);
    if (!chord)
        return QStringLiteral(
                   u"キー '%1' は分かりません (修飾キー ctrl、alt、shift、super と、"
                   u"X のキーシンボル名を + でつなぎます。例: ctrl+alt+1、super+F8)")
            .arg(key);
    const QString name = keynames::name(*chord);
    if (keynames::switchesTerminal(*chord))
        return QStringLiteral(
                   u"キー '%1' は仮想端末の切り替えにデスクトップが使うため、"
                   u"割り当てられません")
            .arg(name);
    // The lookup uses the written form, so an existing binding is found even if the caller spelled
    // the key differently. The message names the file it runs.
    if (const qsizetype bound = indexOf(name); bound >= 0)
        return QStringLiteral(
                   u"キー '%1' は既に '%2' に割り当てられています。"
                   u"先に --unbind %1 で外してください")
            .arg(name, m_entries[bound].file);
    if (!runspeed::allowed(speed))
        return QStringLiteral(u"速度 %1 は使えません (%2 から %3 まで)")
            .arg(runspeed::text(speed), runspeed::text(runspeed::kSlowest),
                 runspeed::text(runspeed::kFastest));
    if (file.isEmpty())
        return QStringLiteral(u"タスクファイルの名前が空です");
    // A relative name is resolved against the working folder here, and the stored binding keeps
    // that absolute path.
    const QString path = QFileInfo(file).absoluteFilePath();
    if (const std::optional<QString> problem = unreadable(path))
        return *problem;
    // An empty DesktopCheck skips this step, and the chord is then accepted.
    if (desktop) {
        if (const std::optional<QString> taken = desktop(*chord))
            return *taken;
    }
    return Binding{.key = name, .file = path, .speed = speed};
}

// Checks only the key and the speed, never the file, so an entry whose file has since gone passes.
std::optional<QString> BindingList::problem(const Binding& binding) {
    if (!keynames::parse(binding.key))
        return QStringLiteral(u"キー '%1' は分かりません").arg(binding.key);
    if (!runspeed::allowed(binding.speed))
        return QStringLiteral(u"速度が 0.1 から 100 の範囲にありません");
    return std::nullopt;
}

}  // namespace velmorin
