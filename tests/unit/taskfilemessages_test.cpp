// A save that fails must leave the old file exactly as it was, and say so.

#include "shell/taskfilemessages.h"

#include "doubles/smalldisk.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using namespace velmorin;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral(u"Var：変数 [ v%1 ] の準備をする").arg(i));
    return lines;
}

const QByteArray kOld("Lbl\x81\x46*old\r\n");

TEST(TaskFileSave, WritesCodePage932AndReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    const QStringList lines{QStringLiteral(u"Lbl：*a"), QString(), QStringLiteral("x\ny")};
    EXPECT_EQ(taskfilemessages::write(path, lines), std::nullopt);
    EXPECT_EQ(readAll(path), QByteArray("Lbl\x81\x46*a\r\n\r\nx\ny\r\n"));
    EXPECT_EQ(taskfilemessages::read(path).lines, lines);
}

TEST(TaskFileSave, ACharacterTheCodePageLacksStopsTheSaveBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    writeRaw(path, kOld);
    const auto error =
        taskfilemessages::write(path, {QStringLiteral("ok"), QStringLiteral(u"caf\u00e9")});
    EXPECT_EQ(error,
              QStringLiteral(u"2行目にファイルへ保存できない文字があるため、保存しませんでした\n") +
                  path);
    EXPECT_EQ(readAll(path), kOld);
}

TEST(TaskFileSave, APathThatCannotBeWrittenFailsAndTouchesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_TRUE(
        taskfilemessages::write(dir.filePath(QStringLiteral("folder")), {QStringLiteral("a")}));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(taskfilemessages::write(dir.filePath(QStringLiteral("missing/t.vt2")),
                                        {QStringLiteral("a")}));
    const QString missing = dir.filePath(QStringLiteral("missing/t.vt2"));
    EXPECT_EQ(taskfilemessages::readError(missing, taskfilemessages::read(missing)),
              QStringLiteral(u"ファイルを読み込めませんでした\n") + missing);
}

// A folder that refuses new files, holding a file its user may write: the file is written in
// place. Root passes every permission check, so the save runs in a child process as an
// ordinary user ("nobody") whenever the test runs as root.
struct LockedFolderCase {
    const char* name;  // the file saved, in the locked folder
    bool exists;       // whether it is there (writable) before the save
    const char* line;  // the one line saved
    bool saved;        // whether the save succeeds
    const char* why;
};

TEST(TaskFileSave, InAFolderThatRefusesNewFilesTheFileIsWrittenInPlace) {
    const LockedFolderCase cases[] = {
        {"t.vt2", true, "new", true, "an existing writable file is written in place"},
        {"t.vt2", true, "\xe2\x82\xac", false,
         "a line the code page cannot hold stops the save before the file is touched"},
        {"n.vt2", false, "new", false, "a new file cannot be made in the folder"},
    };
    QTemporaryDir dir;
    // The unprivileged writer must reach the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    for (const LockedFolderCase& c : cases) {
        const QString folder = dir.filePath(QStringLiteral("locked%1").arg(&c - cases));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        if (c.exists) {
            writeRaw(path, kOld);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(3);
            if (::access(QFile::encodeName(folder).constData(), X_OK) != 0)
                ::_exit(4);
            const auto error = taskfilemessages::write(path, {QString::fromUtf8(c.line)});
            ::_exit(error ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3) << "cannot drop root's privileges here";
        ASSERT_NE(WEXITSTATUS(status), 4)
            << "an ordinary user cannot reach " << dir.path().toStdString();
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.saved) << c.why;
        if (c.exists)
            EXPECT_EQ(readAll(path), c.saved ? QByteArray("new\r\n") : kOld) << c.why;
        else
            EXPECT_FALSE(QFileInfo::exists(path)) << c.why;
        // No temporary file was left behind either.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), c.exists ? 1 : 0)
            << c.why;
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
}

// A save onto a full disk, at sizes around the 16 KiB that QSaveFile once buffered (below them
// the file became empty and the save was reported as done): the old file stays and the message
// says why.
TEST(TaskFileSave, AFullDiskLeavesTheOldFileAndSaysSo) {
    for (const int size : velmorin::testing::kSizesAroundWriteBuffer) {
        velmorin::testing::SmallDisk disk("size=64k");
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        const QString path = disk.filePath(QStringLiteral("t.vt2"));
        writeRaw(path, kOld);
        ASSERT_TRUE(disk.fill());
        const auto error = taskfilemessages::write(path, {QString(size - 2, u'x')});
        EXPECT_EQ(
            error,
            QStringLiteral(u"ファイルを保存できませんでした（空き容量がありません）\n") + path)
            << size << " bytes";
        EXPECT_EQ(readAll(path), kOld) << size << " bytes";
    }
}

// A process killed while it saves: the old file stays whole, whenever the kill comes.
TEST(TaskFileSave, AKilledSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    writeRaw(path, kOld);
    const QStringList lines = manyLines(200000);  // about 7 MB
    for (const int delayUs : {0, 2000, 20000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                taskfilemessages::write(path, lines);
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const QByteArray after = readAll(path);
        // Either the old file or a complete new one, never a part.
        const bool whole =
            after == kOld ||
            after.endsWith("v199999 ] \x82\xcc\x8f\x80\x94\xf5\x82\xf0\x82\xb7\x82\xe9\r\n");
        EXPECT_TRUE(whole) << "after " << delayUs << " us: " << after.size() << " bytes";
    }
}

}  // namespace
