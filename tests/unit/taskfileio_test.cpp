// A save that fails must leave the old file exactly as it was, and say so.

#include "shell/taskfileio.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using namespace velmorin;

namespace {

// Returns a marker rather than an empty array when the file cannot be opened, so a missing file
// never matches expected contents, even empty ones.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE inside a void helper only returns from the helper, so the calling test keeps running
// after a failed open.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each line carries its index, which makes the last line of a save unique; the killed-save test
// looks for the final line's index at the file's end.
QStringList manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral(u"Var：変数 [ v%1 ] の準備をする").arg(i));
    return lines;
}

// The contents each failure test writes first and then expects to find again, byte for byte.
const QByteArray kOld("Lbl\x81\x46*old\r\n");

TEST(TaskFileSave, WritesCodePage932AndReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    const QStringList lines{QStringLiteral(u"Lbl：*a"), QString(), QStringLiteral("x\ny")};
    EXPECT_EQ(taskfileio::write(path, lines), std::nullopt);
    // Every line, the empty one included, gets CRLF, while the line's own "\n" stays a bare byte;
    // reading back still gives the same three lines.
    EXPECT_EQ(readAll(path), QByteArray("Lbl\x81\x46*a\r\n\r\nx\ny\r\n"));
    EXPECT_EQ(taskfileio::read(path).lines, lines);
}

TEST(TaskFileSave, ACharacterTheCodePageLacksStopsTheSaveBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    writeRaw(path, kOld);
    const auto error =
        taskfileio::write(path, {QStringLiteral("ok"), QStringLiteral(u"caf\u00e9")});
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("2")));
    EXPECT_EQ(readAll(path), kOld);
}

TEST(TaskFileSave, APathThatCannotBeWrittenFailsAndTouchesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Both a path that is a folder and a path in a missing folder return an error, and the folder
    // must still be a folder afterwards.
    EXPECT_TRUE(taskfileio::write(dir.filePath(QStringLiteral("folder")), {QStringLiteral("a")}));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(
        taskfileio::write(dir.filePath(QStringLiteral("missing/t.vt2")), {QStringLiteral("a")}));
    EXPECT_FALSE(taskfileio::read(dir.filePath(QStringLiteral("missing/t.vt2"))).error ==
                 std::nullopt);
}

// A file system that fills up in the middle of the save: a small tmpfs, where the machine lets
// the test mount one.
TEST(TaskFileSave, AFullDiskLeavesTheOldFile) {
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // Mounting needs privilege, so without it the test is skipped rather than failed; 64k is well
    // below the roughly 170 KB the save needs.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    writeRaw(path, kOld);
    const auto error = taskfileio::write(path, manyLines(5000));  // about 170 KB
    // Read before unmounting, since afterwards the path would show the empty directory under the
    // mount.
    const QByteArray after = readAll(path);
    ::umount(mountPoint.constData());
    EXPECT_TRUE(error);
    EXPECT_EQ(after, kOld);
}

// A process killed while it saves: the old file stays whole, whenever the kill comes.
TEST(TaskFileSave, AKilledSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vt2"));
    writeRaw(path, kOld);
    const QStringList lines = manyLines(200000);  // about 7 MB
    // The kill comes at three delays (0, 2 and 20 ms) to land at different points of a save.
    for (const int delayUs : {0, 2000, 20000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves endlessly, so the kill always interrupts some save and the child
            // never returns into the test.
            for (;;)
                taskfileio::write(path, lines);
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Anything other than kOld or a file ending in the encoded last line means a partly
        // written file.
        const QByteArray after = readAll(path);
        // Either the old file or a complete new one, never a part.
        const bool whole =
            after == kOld ||
            after.endsWith("v199999 ] \x82\xcc\x8f\x80\x94\xf5\x82\xf0\x82\xb7\x82\xe9\r\n");
        EXPECT_TRUE(whole) << "after " << delayUs << " us: " << after.size() << " bytes";
    }
}

}  // namespace
