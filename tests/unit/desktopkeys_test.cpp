/*
 * Checks how start bindings reach each desktop's key system: chord spelling for sway, GNOME, the
 * portal and KDE's Qt codes, quoting of the start command so the POSIX shell and GLib's argv
 * parser give back the exact arguments, and sway's extra quoting and refusals. It also covers
 * finding the launcher, choosing which desktop takes the keys, and GNOME's custom-keybinding list.
 * shellWords and glibWords re-parse each produced command with the real parsers instead of
 * comparing strings. The GNOME test writes through an in-memory GSettings backend and reads
 * entries back through strv and entryValue.
 */
#include "platform/desktopkeys.h"
#include "platform/gnome/gnomekeybindings.h"
#include "platform/kde/kdeshortcuts.h"
#include "platform/portal/globalshortcuts.h"
#include "platform/session/keysdesktop.h"
#include "platform/wayland/swaybindings.h"

#undef signals
#include <gio/gio.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmorin;

namespace {

// Unwraps the parse result with value(), so each text passed here must be a valid chord.
keynames::KeyChord chord(const char* text) {
    return keynames::parse(QString::fromUtf8(text)).value();
}

// Each desktop writes the same chord in its own syntax.
TEST(DesktopKeys, WritesChordsAsEachDesktopNamesThem) {
    // The third row gives the modifiers in a scrambled order and every syntax writes them in its
    // own fixed order; Return and plus keep their key names while A becomes lower case.
    struct Row {
        const char* chord;
        const char* sway;
        const char* gnome;
        const char* portal;
    } rows[] = {
        {"ctrl+alt+1", "Ctrl+Mod1+1", "<Control><Alt>1", "CTRL+ALT+1"},
        {"super+F8", "Mod4+F8", "<Super>F8", "LOGO+F8"},
        {"shift+super+ctrl+alt+Return", "Ctrl+Mod1+Shift+Mod4+Return",
         "<Control><Alt><Shift><Super>Return", "CTRL+ALT+SHIFT+LOGO+Return"},
        {"Pause", "Pause", "Pause", "Pause"},
        {"ctrl+A", "Ctrl+a", "<Control>a", "CTRL+a"},  // a letter by its lower case
        {"alt+plus", "Mod1+plus", "<Alt>plus", "ALT+plus"},
        {"ctrl+KP_1", "Ctrl+KP_1", "<Control>KP_1", "CTRL+KP_1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chord);
        EXPECT_EQ(sway::keyName(chord(row.chord)), QString::fromUtf8(row.sway));
        EXPECT_EQ(gnome::accelerator(chord(row.chord)), QString::fromUtf8(row.gnome));
        EXPECT_EQ(portal::trigger(chord(row.chord)), QString::fromUtf8(row.portal));
    }
}

// KDE keeps a shortcut as Qt's key code with its modifiers; X's names that Qt spells otherwise
// are found too, and a key Qt has no code for is none.
TEST(DesktopKeys, GivesKdeQtKeyCodes) {
    // The expected codes or the modifiers together as flags, so their order does not matter; Prior
    // and BackSpace are X names that Qt spells PageUp and Backspace.
    struct Row {
        const char* chord;
        int code;
    } rows[] = {
        {"ctrl+alt+1", (Qt::CTRL | Qt::ALT | Qt::Key_1).toCombined()},
        {"super+F8", (Qt::META | Qt::Key_F8).toCombined()},
        {"shift+ctrl+a", (Qt::CTRL | Qt::SHIFT | Qt::Key_A).toCombined()},
        {"alt+Prior", (Qt::ALT | Qt::Key_PageUp).toCombined()},
        {"ctrl+BackSpace", (Qt::CTRL | Qt::Key_Backspace).toCombined()},
        {"Pause", Qt::Key_Pause},
        {"ctrl+KP_1", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kde::keyCode(chord(row.chord)), row.code) << row.chord;
}

// Names holding spaces, both kinds of quote, shell metacharacters, bare runs of quotes and
// non-ASCII text with a full-width space; any of them would split or change meaning in an unquoted
// command.
const QStringList kNastyFiles = {
    QStringLiteral(u"/tmp/plain.vt2"),
    QStringLiteral(u"/tmp/with space  and two.vt2"),
    QStringLiteral(u"/tmp/it's \"quoted\".vt2"),
    QStringLiteral(u"/tmp/a;b,c&d|e`f`(g)<h>[i]{j}*?!#~.vt2"),
    QStringLiteral(u"/tmp/''\"\"'.vt2"),
    QStringLiteral(u"/tmp/日本語のタスク　全角.vt2"),
};

// The words the POSIX shell makes of COMMAND.
QStringList shellWords(const QString& command) {
    // Lets /bin/sh word-split and dequote the command through set --, then prints each word
    // NUL-terminated; splitting on NUL leaves one empty piece after the last terminator, which
    // removeLast drops.
    QProcess shell;
    shell.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("set -- %1; printf '%s\\0' \"$@\"").arg(command)});
    shell.waitForFinished();
    QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(0));
    words.removeLast();
    return words;
}

// GLib's parser, which GNOME's settings daemon runs a custom keybinding's command through.
QStringList glibWords(const QString& command) {
    // g_shell_parse_argv returns false on text it cannot parse, leaving an empty list that never
    // matches the expected words; argv is freed only when parsing succeeded and allocated it.
    gint argc = 0;
    gchar** argv = nullptr;
    QStringList words;
    if (g_shell_parse_argv(command.toUtf8().constData(), &argc, &argv, nullptr)) {
        for (gint i = 0; i < argc; ++i)
            words << QString::fromUtf8(argv[i]);
        g_strfreev(argv);
    }
    return words;
}

// Whatever a file's name holds, the shell and GLib give the launcher exactly that name.
TEST(DesktopKeys, QuotesTheStartCommandSoNoNameIsSyntax) {
    // The launcher path holds a space too, so it needs quoting as much as the file does.
    const QString launcher = QStringLiteral(u"/opt/my apps/bin/velmorin2");
    for (const QString& file : kNastyFiles) {
        SCOPED_TRACE(file.toStdString());
        // A fractional speed shows the --speed pair written as 2.5.
        const Binding binding{.key = QStringLiteral("ctrl+alt+1"), .file = file, .speed = 2.5};
        const QStringList expected{launcher, QStringLiteral("--start"), file,
                                   QStringLiteral("--speed"), QStringLiteral("2.5")};
        EXPECT_EQ(desktopkeys::startArguments(launcher, binding), expected);
        const QString command = desktopkeys::shellCommand(expected);
        EXPECT_EQ(shellWords(command), expected);
        EXPECT_EQ(glibWords(command), expected);
    }
    // With speed 1 the --speed pair is left out.
    EXPECT_EQ(desktopkeys::startArguments(launcher,
                                          {.key = {}, .file = QStringLiteral("/f"), .speed = 1}),
              (QStringList{launcher, QStringLiteral("--start"), QStringLiteral("/f")}));
}

// Sway reads a backslash and a $ in any command before the shell does; such a name is refused
// rather than bound to another file.
TEST(DesktopKeys, SwayRefusesNamesItWouldRewrite) {
    const QString launcher = QStringLiteral("/usr/bin/velmorin2");
    for (const QString& file :
         {QStringLiteral(u"/tmp/a\\nb.vt2"), QStringLiteral(u"/tmp/$mod.vt2"),
          QStringLiteral(u"/tmp/line\nbreak.vt2"), QStringLiteral(u"/tmp/tab\t.vt2")}) {
        // execCommand yields a variant: index 0 is the bindsym command, index 1 a refusal that
        // must start with the offending file name. The first name holds a literal backslash before
        // n, not a newline.
        const auto command = sway::execCommand(launcher, {.key = {}, .file = file, .speed = 1});
        ASSERT_EQ(command.index(), 1u) << file.toStdString();
        EXPECT_TRUE(std::get<1>(command).startsWith(file));
    }
}

// Bindsym's command is the shell's line with one more layer of quotes, which sway takes off.
TEST(DesktopKeys, SwayQuotesTheShellLineOnceMore) {
    // The name mixes a single quote, double quotes, a semicolon and a comma; std::get<0> throws
    // unless execCommand accepted the name, so this one must be a name sway can take.
    const Binding binding{.key = QStringLiteral("ctrl+alt+1"),
                          .file = QStringLiteral(u"/t/it's \"x\"; y, z.vt2"),
                          .speed = 1};
    // The shell's line: '/b/velmorin2' '--start' '/t/it'"'"'s "x"; y, z.vt2'
    EXPECT_EQ(
        std::get<0>(sway::execCommand(QStringLiteral("/b/velmorin2"), binding)),
        QString::fromUtf8(
            R"("'""/b/velmorin2""'"" ""'""--start""'"" ""'""/t/it""'"'"'"'"'"'"'""s "'"'"x"'"'"; y, z.vt2""'")"));
}

TEST(DesktopKeys, SwayIncludeFileNamesTheKeysItBound) {
    // The bindsym Mod4+Return line is written by hand rather than through bindLine, and the
    // expected set leaves it out along with the comment line.
    const QString text = QStringLiteral("# comment\n") +
                         sway::bindLine(QStringLiteral("Ctrl+Mod1+1"), QStringLiteral("'a b' c")) +
                         u'\n' + sway::bindLine(QStringLiteral("Mod4+F8"), QStringLiteral("x")) +
                         QStringLiteral("\nbindsym Mod4+Return exec foot\n");
    EXPECT_EQ(sway::boundKeys(text),
              (QSet<QString>{QStringLiteral("Ctrl+Mod1+1"), QStringLiteral("Mod4+F8")}));
}

// The launcher beside the program, installed (bin beside libexec) and in the build tree.
TEST(DesktopKeys, FindsTheLauncherBesideTheProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Makes an empty owner-executable file at a path under the temporary directory, creating its
    // parent directories first.
    const auto executable = [&](const QString& path) {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(path)).path());
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    // Installed layout: the program under libexec finds the launcher in the sibling bin directory.
    executable(QStringLiteral("usr/libexec/velmorin2/velmorin2"));
    executable(QStringLiteral("usr/bin/velmorin2"));
    EXPECT_EQ(
        desktopkeys::launcherFor(dir.filePath(QStringLiteral("usr/libexec/velmorin2/velmorin2"))),
        dir.filePath(QStringLiteral("usr/bin/velmorin2")));
    // Build layout: the same program path under build finds app/velmorin2 instead.
    executable(QStringLiteral("build/libexec/velmorin2/velmorin2"));
    executable(QStringLiteral("build/app/velmorin2"));
    EXPECT_EQ(
        desktopkeys::launcherFor(dir.filePath(QStringLiteral("build/libexec/velmorin2/velmorin2"))),
        dir.filePath(QStringLiteral("build/app/velmorin2")));
}

// The last two KeysSession fields are predicates. The rows show KDE falling back to Portal when
// the first is false and to None when both are, xcb taking X11 even under GNOME, a sway socket
// taking Sway, and a colon list such as ubuntu:GNOME still matching GNOME.
TEST(DesktopKeys, ChoosesWhoTakesTheKeys) {
    const auto never = [] { return false; };
    const auto always = [] { return true; };
    struct Row {
        KeysSession session;
        KeysDesktop expected;
    } rows[] = {
        {{QStringLiteral("xcb"), {}, QStringLiteral("GNOME"), always, always}, KeysDesktop::X11},
        {{QStringLiteral("wayland"), QStringLiteral("/run/sway.sock"), {}, always, always},
         KeysDesktop::Sway},
        {{QStringLiteral("wayland"), {}, QStringLiteral("ubuntu:GNOME"), always, always},
         KeysDesktop::Gnome},
        {{QStringLiteral("wayland"), {}, QStringLiteral("KDE"), always, always}, KeysDesktop::Kde},
        {{QStringLiteral("wayland"), {}, QStringLiteral("KDE"), never, always},
         KeysDesktop::Portal},
        {{QStringLiteral("wayland"), {}, QStringLiteral("Hyprland"), always, always},
         KeysDesktop::Portal},
        {{QStringLiteral("wayland"), {}, QStringLiteral("KDE"), never, never}, KeysDesktop::None},
        {{QStringLiteral("offscreen"), {}, {}, always, always}, KeysDesktop::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(keysDesktopFor(row.session), row.expected)
            << row.session.currentDesktop.toStdString();
    // GNOME needs no note; the None note ends with the quoted launcher and --start, followed by a
    // word for the task file.
    EXPECT_TRUE(keysNote(KeysDesktop::Gnome, QStringLiteral("/usr/bin/velmorin2")).isEmpty());
    EXPECT_TRUE(keysNote(KeysDesktop::None, QStringLiteral("/usr/bin/velmorin2"))
                    .endsWith(QStringLiteral(u"'/usr/bin/velmorin2' '--start' タスクファイル")));
}

// Copies GSettings' NULL-terminated string array into a QStringList, then frees the array with
// g_strfreev.
QStringList strv(GSettings* settings, const char* key) {
    gchar** values = g_settings_get_strv(settings, key);
    QStringList list;
    for (gchar** v = values; *v; ++v)
        list << QString::fromUtf8(*v);
    g_strfreev(values);
    return list;
}

// Opens the relocatable custom-keybinding schema at path and reads one string key; a reset or
// never-written entry reads back empty, as the checks after each change expect.
QString entryValue(const QString& path, const char* key) {
    GSettings* entry =
        g_settings_new_with_path("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding",
                                 path.toUtf8().constData());
    gchar* value = g_settings_get_string(entry, key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    g_object_unref(entry);
    return text;
}

// GNOME's list keeps another program's entry first and untouched; this program's entries follow,
// are rewritten on each change and go when the bindings go.
TEST(DesktopKeys, GnomeKeepsOtherProgramsEntries) {
    // Skips when the media-keys schema is not installed; the recursive lookup also searches parent
    // sources.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(
                     source, "org.gnome.settings-daemon.plugins.media-keys", TRUE)
               : nullptr;
    if (!schema)
        GTEST_SKIP() << "GNOME's settings daemon schemas are not installed";
    g_settings_schema_unref(schema);
    // Settings in memory: nothing of the user's is touched.
    qputenv("GSETTINGS_BACKEND", "memory");
    // Seeds the list with one entry belonging to another program, custom0, which must stay first
    // through every apply and the withdraw.
    GSettings* list = g_settings_new("org.gnome.settings-daemon.plugins.media-keys");
    const QString other =
        QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
    const QByteArray otherUtf8 = other.toUtf8();
    // NULL-terminated as g_settings_set_strv requires; otherUtf8 keeps the bytes alive while the
    // array is in use.
    const gchar* others[] = {otherUtf8.constData(), nullptr};
    g_settings_set_strv(list, "custom-keybindings", others);

    GnomeKeybindings keys(QStringLiteral("/usr/bin/velmorin2"));
    const QString file = QStringLiteral(u"/home/u/it's mine.vt2");
    // One of three bindings has an invalid key name: apply returns its message and still writes
    // the two valid ones as ownPath(0) and ownPath(1) after custom0.
    EXPECT_EQ(
        keys.apply(
            {{.key = QStringLiteral("ctrl+alt+1"), .file = file, .speed = 1},
             {.key = QStringLiteral("super+F8"), .file = QStringLiteral("/b.vt2"), .speed = 2},
             {.key = QStringLiteral("hyper+x"), .file = QStringLiteral("/c.vt2"), .speed = 1}}),
        QStringList{QStringLiteral(u"hyper+x: キーの名前が正しくありません")});
    EXPECT_EQ(strv(list, "custom-keybindings"),
              (QStringList{other, gnome::ownPath(0), gnome::ownPath(1)}));
    EXPECT_EQ(entryValue(gnome::ownPath(0), "binding"), QStringLiteral("<Control><Alt>1"));
    // The command is compared after GLib parsing because the file name holds a quote; speed 1 adds
    // no --speed pair, while entry 1 with speed 2 shows the exact quoted form.
    EXPECT_EQ(glibWords(entryValue(gnome::ownPath(0), "command")),
              (QStringList{QStringLiteral("/usr/bin/velmorin2"), QStringLiteral("--start"), file}));
    EXPECT_EQ(entryValue(gnome::ownPath(1), "command"),
              QStringLiteral("'/usr/bin/velmorin2' '--start' '/b.vt2' '--speed' '2'"));

    // Applying a single binding numbers from 0 again, drops ownPath(1) from the list and resets
    // its entry, so its binding reads empty.
    EXPECT_TRUE(
        keys.apply(
                {{.key = QStringLiteral("super+F8"), .file = QStringLiteral("/b.vt2"), .speed = 1}})
            .isEmpty());
    EXPECT_EQ(strv(list, "custom-keybindings"), (QStringList{other, gnome::ownPath(0)}));
    EXPECT_EQ(entryValue(gnome::ownPath(0), "binding"), QStringLiteral("<Super>F8"));
    EXPECT_EQ(entryValue(gnome::ownPath(1), "binding"), QString());

    // withdraw removes every own path and resets their entries, leaving only the other program's.
    keys.withdraw();
    EXPECT_EQ(strv(list, "custom-keybindings"), QStringList{other});
    EXPECT_EQ(entryValue(gnome::ownPath(0), "command"), QString());
    g_object_unref(list);
}

}  // namespace
