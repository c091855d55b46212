// `velmorin2 --bind`, `--unbind` and `--bindings` as a user's scripts call them: each refusal with
// its message and status and nothing changed by it, and a round trip through the settings of a
// home folder of the test's own.

#include "../unit/printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// exitCode stays -1 unless the process reports one; out and err are the raw bytes of the two
// streams.
struct Answer {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Each test gets a fresh temporary folder holding an empty task file "a.vt2", a subfolder
// "folder", and the path reserved for the settings folder.
class BindingsCommandLine : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QFile task(m_dir.filePath(QStringLiteral("a.vt2")));
        ASSERT_TRUE(task.open(QIODevice::WriteOnly));
        // The folder gives the "a folder" refusal an existing path that is not a regular file.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        m_task = task.fileName();
        // The settings folder is not created here. The third test puts a plain file at this path
        // instead.
        m_config = m_dir.filePath(QStringLiteral("config"));
    }

    // The program, with no display to reach: nothing here touches a desktop.
    Answer velmorin2(const QStringList& arguments) {
        QProcess program;
        // HOME and XDG_CONFIG_HOME point into the test's folder, so the user's real settings are
        // neither read nor changed. The display variables are removed so no desktop session can be
        // reached.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("tty"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(m_dir.path());
        program.start(QStringLiteral(GUI_PATH), arguments);
        // After 30 seconds the process is killed and waited on again, so it cannot outlive the
        // test; the result is still returned but the test is marked failed.
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "velmorin2 did not finish";
        }
        return {program.exitCode(), program.readAllStandardOutput(),
                program.readAllStandardError()};
    }

    QTemporaryDir m_dir;
    QString m_task;
    QString m_config;
};

TEST_F(BindingsCommandLine, BindsListsAndUnbindsThroughTheSettings) {
    // With fresh settings, --bindings prints nothing at all.
    EXPECT_EQ(velmorin2({QStringLiteral("--bindings")}).out, "");
    // A relative name is kept by its absolute path; the key as it is written everywhere.
    Answer bound = velmorin2(
        {QStringLiteral("--bind"), QStringLiteral("Ctrl+Alt+1"), QStringLiteral("a.vt2")});
    EXPECT_EQ(bound.exitCode, 0) << bound.err.toStdString();
    // --speed may come before --bind. The key "super+f8" is written back as "super+F8", as the
    // listing below expects.
    bound = velmorin2({QStringLiteral("--speed"), QStringLiteral("2.5"), QStringLiteral("--bind"),
                       QStringLiteral("super+f8"), m_task});
    EXPECT_EQ(bound.exitCode, 0) << bound.err.toStdString();
    // Each binding is one line: the key, a tab, the speed (1 when none was given), a tab, and the
    // task's absolute path. "a.vt2" resolves against the working directory, which is the test's
    // folder.
    const QByteArray both =
        "ctrl+alt+1\t1\t" + m_task.toUtf8() + "\nsuper+F8\t2.5\t" + m_task.toUtf8() + "\n";
    EXPECT_EQ(velmorin2({QStringLiteral("--bindings")}).out, both);

    // Modifier order and case do not matter: "alt+CTRL+1" removes the binding listed as
    // "ctrl+alt+1".
    const Answer unbound = velmorin2({QStringLiteral("--unbind"), QStringLiteral("alt+CTRL+1")});
    EXPECT_EQ(unbound.exitCode, 0) << unbound.err.toStdString();
    const Answer again = velmorin2({QStringLiteral("--unbind"), QStringLiteral("ctrl+alt+1")});
    // Unbinding a key with nothing bound is status 1, not the usage status 2 used for refusals.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("キー 'ctrl+alt+1' には何も割り当てられていません"));
    EXPECT_EQ(velmorin2({QStringLiteral("--bindings")}).out,
              "super+F8\t2.5\t" + m_task.toUtf8() + "\n");
}

// Every refusal: status 2, a message on standard error, and the bindings as they were.
TEST_F(BindingsCommandLine, RefusesWhatCannotBeBoundAndChangesNothing) {
    // An existing binding gives the "bound twice" case something to collide with, and gives the
    // final comparison a non-empty listing.
    ASSERT_EQ(velmorin2({QStringLiteral("--bind"), QStringLiteral("ctrl+alt+1"), m_task}).exitCode,
              0);
    const QByteArray before = velmorin2({QStringLiteral("--bindings")}).out;
    // Each case pairs a reason, shown on failure, with its arguments and a piece of the expected
    // error message.
    const struct {
        const char* why;
        QStringList arguments;
        QByteArray err;
    } cases[] = {
        {"a key bound twice",
         {QStringLiteral("--bind"), QStringLiteral("alt+ctrl+1"), m_task},
         "キー 'ctrl+alt+1' は既に '" + m_task.toUtf8() + "' に割り当てられています"},
        {"a key that switches terminals",
         {QStringLiteral("--bind"), QStringLiteral("ctrl+alt+F3"), m_task},
         "キー 'ctrl+alt+F3' は仮想端末の切り替えにデスクトップが使うため"},
        {"a stop key", {QStringLiteral("--bind"), QStringLiteral("pause"), m_task}, "停止キーです"},
        {"an unknown key name",
         {QStringLiteral("--bind"), QStringLiteral("ctrl+nosuchkey"), m_task},
         "キー 'ctrl+nosuchkey' は分かりません"},
        {"an unknown modifier",
         {QStringLiteral("--bind"), QStringLiteral("hyper+a"), m_task},
         "キー 'hyper+a' は分かりません"},
        {"no key but modifiers",
         {QStringLiteral("--bind"), QStringLiteral("ctrl+"), m_task},
         "キー 'ctrl+' は分かりません"},
        {"a missing file",
         {QStringLiteral("--bind"), QStringLiteral("super+F8"), QStringLiteral("missing.vt2")},
         "タスクファイル '" + m_dir.filePath(QStringLiteral("missing.vt2")).toUtf8() +
             "' がありません"},
        {"a folder",
         {QStringLiteral("--bind"), QStringLiteral("super+F8"), QStringLiteral("folder")},
         "通常のファイルではありません"},
        {"a speed of 0",
         {QStringLiteral("--bind"), QStringLiteral("super+F8"), m_task, QStringLiteral("--speed"),
          QStringLiteral("0")},
         "--speed には 0.1 から 100 までの倍率を指定します ('0' は使えません)"},
        {"a speed of 101",
         {QStringLiteral("--bind"), QStringLiteral("super+F8"), m_task, QStringLiteral("--speed"),
          QStringLiteral("101")},
         "('101' は使えません)"},
        {"--speed without --bind",
         {QStringLiteral("--speed=2"), QStringLiteral("--bindings")},
         "--speed は --bind か --start と一緒に指定します"},
        {"--bind without its file",
         {QStringLiteral("--bind"), QStringLiteral("super+F8")},
         "--bind にはキーとタスクファイルを1つずつ指定します"},
        {"--unbind takes no file",
         {QStringLiteral("--unbind"), QStringLiteral("ctrl+alt+1"), m_task},
         "--unbind はタスクファイルを取りません"},
        {"two binding options",
         {QStringLiteral("--unbind"), QStringLiteral("ctrl+alt+1"), QStringLiteral("--bindings")},
         "--unbind と --bindings は一緒に指定できません"},
        {"a binding option beside a run request",
         {QStringLiteral("--stop"), QStringLiteral("--bindings")},
         "--stop と --bindings は一緒に指定できません"},
        {"--unbind of an unknown key name",
         {QStringLiteral("--unbind"), QStringLiteral("nosuch+key")},
         "キー 'nosuch+key' は分かりません"},
    };
    // Standard output must stay empty on every refusal, so a refused command never prints a
    // listing.
    for (const auto& c : cases) {
        const Answer answer = velmorin2(c.arguments);
        EXPECT_EQ(answer.exitCode, 2) << c.why;
        EXPECT_TRUE(answer.err.contains(c.err)) << c.why << ": " << answer.err.toStdString();
        EXPECT_EQ(answer.out, "") << c.why;
    }
    // The listing must be byte-for-byte what it was before the cases ran.
    EXPECT_EQ(velmorin2({QStringLiteral("--bindings")}).out, before);
}

TEST_F(BindingsCommandLine, ASettingsFileThatCannotBeWrittenIsSaid) {
    // The settings folder's place is taken by a file: nothing can be written there.
    QFile blocker(m_config);
    // An empty plain file now occupies the settings folder's path, so the folder cannot be created
    // there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Answer answer =
        velmorin2({QStringLiteral("--bind"), QStringLiteral("ctrl+alt+1"), m_task});
    // A settings file that cannot be written is status 1, the same as a failed unbind, not the
    // usage status 2.
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.err.contains("に書けません")) << answer.err.toStdString();
}

}  // namespace
