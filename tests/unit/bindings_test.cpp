/*
 * Reads bindings from an INI settings file with QSettings, checks what the list reports about an
 * entry it cannot use, then writes the list back and reads it again. The file lives in a temporary
 * folder, so the user's own settings are never touched.
 */
#include "platform/bindings.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

using namespace velmorin;

namespace {

// A binding edited by hand into something unusable stays in the list, so saving never loses it.
TEST(BindingList, KeepsWhatItCannotUseThroughASave) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velmorin2.conf"));
    {
        // The inner scope closes this QSettings before the list reads the same file, so the array
        // is on disk by then.
        QSettings settings(path, QSettings::IniFormat);
        settings.beginWriteArray(QStringLiteral("bindings"));
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("key"), QStringLiteral("hyper+x"));
        settings.setValue(QStringLiteral("file"), QStringLiteral("/nowhere.vt2"));
        settings.endArray();
    }
    QSettings settings(path, QSettings::IniFormat);
    BindingList list = BindingList::load(settings);
    ASSERT_EQ(list.entries().size(), 1);
    EXPECT_EQ(BindingList::problem(list.entries()[0]),
              std::optional<QString>(QStringLiteral(u"キー 'hyper+x' は分かりません")));
    // The added binding points at the settings file itself, which at least exists, unlike
    // /nowhere.vt2.
    list.add({.key = QStringLiteral("ctrl+alt+1"), .file = path, .speed = 2});
    ASSERT_TRUE(list.save(settings));
    QSettings again(path, QSettings::IniFormat);
    const BindingList read = BindingList::load(again);
    // The whole list must come back equal, the unusable hyper+x entry included and still at index
    // 0.
    EXPECT_EQ(read.entries(), list.entries());
    EXPECT_EQ(read.indexOf(QStringLiteral("hyper+x")), 0);
    // The key was added as ctrl+alt+1 and is found as Alt+Ctrl+1, so the lookup does not go by the
    // key's spelling as stored.
    EXPECT_EQ(read.indexOf(QStringLiteral("Alt+Ctrl+1")), 1);
}

}  // namespace
