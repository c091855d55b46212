// Writing the recovery copy a signal leaves: the owner's alone, and a copy that cannot be written
// is said, never left empty to be offered as the user's list.

#include "shell/recovery.h"

#include "doubles/smalldisk.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmorin;

namespace {

// Points the copies at FOLDER for the life of the object.
class StateHome {
public:
    explicit StateHome(const QString& folder) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder));
    }
    ~StateHome() { qunsetenv("XDG_STATE_HOME"); }
};

// What the call wrote to standard error.
template <typename Call>
QString standardErrorOf(Call call) {
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("stderr")));
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile written(dir.filePath(QStringLiteral("stderr")));
    return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
}

QStringList linesOfSize(int size) {
    return {QString(size - 2, u'x')};
}

// Both files of a copy are 0600 from the start, whatever the umask: they hold the user's macros.
TEST(RecoverySave, CopiesAreTheOwnersAlone) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
        QTemporaryDir state;
        const StateHome home(state.path());
        const mode_t old = ::umask(mask);
        const bool saved = recovery::save({QStringLiteral(u"Lbl：*a")}, QStringLiteral("/t.vt2"));
        ::umask(old);
        ASSERT_TRUE(saved);
        const QFileInfoList files = QDir(recovery::folder()).entryInfoList(QDir::Files);
        ASSERT_EQ(files.size(), 2);
        for (const QFileInfo& file : files) {
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(file.filePath()).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0600u)
                << file.fileName().toStdString() << " with umask " << mask;
        }
    }
}

// On a disk with room for the copy's name but not its list, no copy is made and standard error
// says where and why; an empty list was once left, and offered at the next start.
TEST(RecoverySave, AFullDiskIsSaidOnStandardError) {
    for (const int size : velmorin::testing::kSizesAroundWriteBuffer) {
        velmorin::testing::SmallDisk disk("size=64k");
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        const StateHome home(disk.path());
        ASSERT_TRUE(QDir().mkpath(recovery::folder()));
        ASSERT_TRUE(disk.fill(4096));
        bool saved = true;
        const QString said = standardErrorOf(
            [&] { saved = recovery::save(linesOfSize(size), QStringLiteral("/t.vt2")); });
        EXPECT_FALSE(saved) << size << " bytes";
        EXPECT_TRUE(said.startsWith(
            QStringLiteral(u"velmorin2: 保存されていない作業内容を残せませんでした: ") +
            recovery::folder() + u'/'))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral(u": 空き容量がありません\n")))
            << said.toStdString();
        EXPECT_EQ(QDir(recovery::folder()).entryList(QDir::Files | QDir::Hidden), QStringList{})
            << size << " bytes";
        EXPECT_FALSE(recovery::newest()) << size << " bytes";
    }
}

}  // namespace
