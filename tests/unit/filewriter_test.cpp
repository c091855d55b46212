// The one writer of the project's files: a write that fails anywhere leaves the old file whole
// and says why, on the full disks users meet, and the file gets the permissions it should.

#include "platform/filewriter.h"

#include "doubles/smalldisk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmorin;
using velmorin::testing::kSizesAroundWriteBuffer;
using velmorin::testing::SmallDisk;

namespace {

const QByteArray kOld("Lbl\x81\x46*old\r\n");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

filewriter::Result write(const QString& path, const QByteArray& bytes,
                         filewriter::Access access = filewriter::Access::AsUsual) {
    return filewriter::write(QFile::encodeName(path), bytes, access);
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// On a full disk, or one with room for two pages, every size is written whole or refused with
// the old file as it was and nothing else left behind; below 16 KiB a failed write once came
// out as an empty file reported as written.
TEST(FileWriter, AFullDiskRefusesAndKeepsTheOldFile) {
    for (const qint64 left : {qint64{0}, qint64{8192}}) {
        for (const int size : kSizesAroundWriteBuffer) {
            SmallDisk disk("size=64k");
            if (!disk.mounted())
                GTEST_SKIP() << disk.why();
            const QString path = disk.filePath(QStringLiteral("t.vt2"));
            ASSERT_TRUE(writeRaw(path, kOld));
            ASSERT_TRUE(disk.fill(left));
            const QByteArray bytes(size, 'n');
            const bool fits = size <= left;

            const filewriter::Result result = write(path, bytes);
            EXPECT_EQ(result.ok(), fits) << size << " bytes with " << left << " free";
            EXPECT_EQ(result.systemError, fits ? 0 : ENOSPC) << size << " bytes";
            EXPECT_EQ(readAll(path), fits ? bytes : kOld) << size << " bytes";
            EXPECT_EQ(disk.files(), QStringList{QStringLiteral("t.vt2")}) << size << " bytes";
        }
    }
}

// How a folder comes to refuse new files: its file system has no inode left for one (root too
// meets that), or its user may not add names to it. The writer runs as "nobody" for the second:
// root passes every permission check.
enum class Refusal : quint8 { NoInodeLeft, NoPermission };

// Writes in a child process, as nobody where asked; the errno of the write, -1 where the child
// could not become nobody.
int writeAs(Refusal refusal, const QString& path, const QByteArray& bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (refusal == Refusal::NoPermission &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(255);
        ::_exit(write(path, bytes).systemError);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// A folder that refuses new files has its file written in place, but only once the room for the
// whole new content is reserved: a full disk refuses, old file whole, where the file was once
// cut at 8192 bytes and the save reported as done.
TEST(FileWriter, InPlaceTheNewSizeIsReservedFirst) {
    struct Case {
        int oldSize;
        int newSize;
        qint64 left;  // free bytes once the disk is filled
        bool written;
        const char* why;
    };
    const Case cases[] = {
        {14, 100, 0, true, "a new content in the old file's page needs no more room"},
        {9000, 5000, 0, true, "a shorter content fits where the old one was, and is cut to size"},
        {14, 8000, 8192, true, "the room there is holds it"},
        {14, 8000, 0, false, "a full disk"},
        {14, 16 * 1024 + 1, 8192, false, "room for a part only"},
        {8192, 40000, 0, false, "a full disk, the old file of whole pages"},
    };
    for (const Refusal refusal : {Refusal::NoInodeLeft, Refusal::NoPermission}) {
        const char* const kind = refusal == Refusal::NoInodeLeft ? "no inode: " : "no permission: ";
        for (const Case& c : cases) {
            // Three inodes: the root folder, the file and the filler.
            SmallDisk disk(refusal == Refusal::NoInodeLeft ? "size=64k,nr_inodes=3"
                                                           : "size=64k,mode=0555");
            if (!disk.mounted())
                GTEST_SKIP() << disk.why();
            const QString path = disk.filePath(QStringLiteral("t.vt2"));
            const QByteArray old(c.oldSize, 'o');
            ASSERT_TRUE(writeRaw(path, old));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
            ASSERT_TRUE(disk.fill(c.left));
            const QByteArray bytes(c.newSize, 'n');

            const int error = writeAs(refusal, path, bytes);
            ASSERT_NE(error, -1) << "cannot write as nobody here";
            EXPECT_EQ(error, c.written ? 0 : ENOSPC) << kind << c.why;
            EXPECT_EQ(readAll(path), c.written ? bytes : old) << kind << c.why;
            EXPECT_EQ(disk.files(), QStringList{QStringLiteral("t.vt2")}) << kind << c.why;
        }
    }
    // Where the folder refuses new files, a file that is not there yet cannot be made.
    SmallDisk disk("size=64k,nr_inodes=1");
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    EXPECT_EQ(write(disk.filePath(QStringLiteral("n.vt2")), "new").systemError, ENOSPC);
    EXPECT_EQ(disk.files(), QStringList{});
}

// Task files are made as any new file, and keep their permissions when saved again; private
// files (recovery copies) are the owner's alone whatever the umask.
TEST(FileWriter, PermissionsOfTheFileWritten) {
    struct Case {
        filewriter::Access access;
        mode_t umask;
        mode_t existing;  // 0: no file there before
        mode_t expected;
        const char* why;
    };
    const Case cases[] = {
        {filewriter::Access::AsUsual, 022, 0, 0644, "a new task file, the usual umask"},
        {filewriter::Access::AsUsual, 0, 0, 0666, "a new task file, an open umask"},
        {filewriter::Access::AsUsual, 022, 0640, 0640, "a saved file keeps its permissions"},
        {filewriter::Access::AsUsual, 077, 0664, 0664, "whatever the umask"},
        {filewriter::Access::OwnerOnly, 0, 0, 0600, "a private file, an open umask"},
        {filewriter::Access::OwnerOnly, 022, 0644, 0600, "a private file replacing a shared one"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.vt2"));
        if (c.existing != 0) {
            ASSERT_TRUE(writeRaw(path, kOld));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
        }
        const Umask mask(c.umask);
        ASSERT_TRUE(write(path, "new\r\n", c.access).ok()) << c.why;
        EXPECT_EQ(modeOf(path), c.expected) << c.why;
        EXPECT_EQ(readAll(path), "new\r\n") << c.why;
    }
}

// What cannot be written says why and touches nothing: a folder as the target, a folder that is
// not there, a symbolic link is written through and stays a link.
TEST(FileWriter, TargetsOtherThanAPlainFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(write(dir.filePath(QStringLiteral("folder")), "new").systemError, EISDIR);
    EXPECT_EQ(write(dir.filePath(QStringLiteral("missing/t.vt2")), "new").systemError, ENOENT);

    const QString file = dir.filePath(QStringLiteral("real.vt2"));
    const QString link = dir.filePath(QStringLiteral("link.vt2"));
    ASSERT_TRUE(writeRaw(file, kOld));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(write(link, "new\r\n").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(file), "new\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
