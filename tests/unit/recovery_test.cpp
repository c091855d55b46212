// Recovery copies: every copy keeps a name of its own, whoever left the others, and whatever is
// planted in the folder, reading it never hangs the start.

#include "shell/recovery.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmorin;

namespace {

// A state folder of the test's own, for the length of one test.
class StateFolder {
public:
    StateFolder() {
        qputenv("XDG_STATE_HOME", m_dir.path().toLocal8Bit());
        QDir().mkpath(recovery::folder());
    }
    ~StateFolder() { qunsetenv("XDG_STATE_HOME"); }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    QString file(const QString& name) const { return recovery::folder() + u'/' + name; }
    QStringList lists() const {
        return QDir(recovery::folder())
            .entryList({QStringLiteral("recovery-*.vt2")}, QDir::Files, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void plant(const QString& path, const QByteArray& bytes, int ageSeconds = 0) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Written out first, or the close would set the time again.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                     QFileDevice::FileModificationTime);
}

}  // namespace

// Names: a copy already there is never overwritten, and copies left under the names of earlier
// versions (recovery-PID) are still found.
TEST(RecoveryCopies, ACopyLeftByAnEarlierProcessWithThisPidIsKept) {
    const StateFolder state;
    // After a reboot a new program may get the process id of one that left a copy.
    const QString earlier = state.file(QStringLiteral("recovery-%1").arg(getpid()));
    plant(earlier + QStringLiteral(".vt2"), "Var\r\n", 60);
    plant(earlier + QStringLiteral(".name"), "/home/u/earlier.vt2", 60);

    ASSERT_TRUE(recovery::save({QStringLiteral("Msg")}, QStringLiteral("/home/u/later.vt2")));

    EXPECT_EQ(bytesOf(earlier + QStringLiteral(".vt2")), QByteArray("Var\r\n"));
    EXPECT_EQ(bytesOf(earlier + QStringLiteral(".name")), QByteArray("/home/u/earlier.vt2"));
    EXPECT_EQ(state.lists().size(), 2);
    const auto newest = recovery::newest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->path, QStringLiteral("/home/u/later.vt2"));
    recovery::remove(newest->file);
    // The earlier version's copy, by its old name, comes next.
    const auto older = recovery::newest();
    ASSERT_TRUE(older);
    EXPECT_EQ(older->lines, QStringList{QStringLiteral("Var")});
    EXPECT_EQ(older->path, QStringLiteral("/home/u/earlier.vt2"));
    recovery::remove(older->file);
    EXPECT_TRUE(state.lists().isEmpty());
    EXPECT_FALSE(QFile::exists(earlier + QStringLiteral(".name")));
}

TEST(RecoveryCopies, OneProcessSavingTwiceKeepsBoth) {
    const StateFolder state;
    ASSERT_TRUE(recovery::save({QStringLiteral("one")}, QStringLiteral("/a.vt2")));
    ASSERT_TRUE(recovery::save({QStringLiteral("two")}, QStringLiteral("/b.vt2")));
    EXPECT_EQ(state.lists().size(), 2);
}

// A list read from a UTF-8 file may hold characters code page 932 lacks: the copy keeps them.
TEST(RecoveryCopies, AListTheCodePageCannotHoldComesBackWhole) {
    const StateFolder state;
    const QStringList lines = {QStringLiteral(u"Var：変数 [ a😀 ] の準備をする"),
                               QStringLiteral("x")};
    ASSERT_TRUE(recovery::save(lines, QStringLiteral("/u.vt2")));
    const auto copy = recovery::newest();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->lines, lines);
}

// Two sandboxed programs are each process 1 in a namespace of their own; both lists are kept.
TEST(RecoveryCopies, ProgramsInPidNamespacesOfTheirOwnKeepACopyEach) {
    const StateFolder state;
    for (const char* list : {"first", "second"}) {
        const pid_t outer = fork();
        ASSERT_GE(outer, 0);
        if (outer == 0) {
            if (unshare(CLONE_NEWPID) != 0)
                _exit(errno == EPERM || errno == EINVAL ? 77 : 1);
            const pid_t inner = fork();
            if (inner == 0) {
                const bool saved =
                    getpid() == 1 && recovery::save({QString::fromLatin1(list)}, QString());
                _exit(saved ? 0 : 1);
            }
            int status = 0;
            waitpid(inner, &status, 0);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(outer, &status, 0), outer);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "this machine refuses a PID namespace (unshare needs root)";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the copy was not written as process 1";
    }
    EXPECT_EQ(state.lists().size(), 2) << state.lists().join(u' ').toStdString();
}

// Something other than a regular file, planted as the newest copy or as its name, is passed
// over: the start goes on with the copies there are, at once.
struct Planted {
    const char* name;
    const char* list;  // what lies at the newest copy's place
    const char* nameFile;
    QStringList lines;  // what newest() offers
    QString path;
};

void PrintTo(const Planted& row, std::ostream* os) {
    *os << row.name;
}

class PlantedInTheFolder : public testing::TestWithParam<Planted> {};

TEST_P(PlantedInTheFolder, IsPassedOverWithoutWaiting) {
    const Planted& p = GetParam();
    const StateFolder state;
    plant(state.file(QStringLiteral("recovery-100.vt2")), "Older\r\n", 60);
    plant(state.file(QStringLiteral("recovery-100.name")), "/older.vt2", 60);
    const QString fifo = state.file(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto put = [&](const char* what, const QString& at) {
        const QByteArray target = QFile::encodeName(at);
        if (qstrcmp(what, "fifo") == 0)
            ASSERT_EQ(mkfifo(target.constData(), 0600), 0);
        else if (qstrcmp(what, "link to a fifo") == 0)
            ASSERT_EQ(symlink(QFile::encodeName(fifo).constData(), target.constData()), 0);
        else if (qstrcmp(what, "link to a file") == 0)
            ASSERT_EQ(
                symlink(
                    QFile::encodeName(state.file(QStringLiteral("recovery-100.vt2"))).constData(),
                    target.constData()),
                0);
        else
            plant(at, what);
    };
    put(p.list, state.file(QStringLiteral("recovery-200.vt2")));
    put(p.nameFile, state.file(QStringLiteral("recovery-200.name")));

    std::promise<std::optional<recovery::Copy>> found;
    std::future<std::optional<recovery::Copy>> result = found.get_future();
    std::thread reader([&found] { found.set_value(recovery::newest()); });
    const bool inTime = result.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!inTime) {
        // Lets the blocked reader go, so the test can end: a writer opens the pipe.
        for (const char* name : {"recovery-200.vt2", "recovery-200.name", "pipe"}) {
            const int fd =
                ::open(QFile::encodeName(state.file(QString::fromLatin1(name))).constData(),
                       O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    reader.join();
    ASSERT_TRUE(inTime) << "reading the copies waited on " << p.name;
    const std::optional<recovery::Copy> copy = result.get();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lines, p.lines);
    EXPECT_EQ(copy->path, p.path);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, PlantedInTheFolder,
    testing::Values(
        Planted{"a fifo as the copy",
                "fifo",
                "/new.vt2",
                {QStringLiteral("Older")},
                QStringLiteral("/older.vt2")},
        Planted{"a link to a fifo as the copy",
                "link to a fifo",
                "/new.vt2",
                {QStringLiteral("Older")},
                QStringLiteral("/older.vt2")},
        Planted{"a link to another copy",
                "link to a file",
                "/new.vt2",
                {QStringLiteral("Older")},
                QStringLiteral("/older.vt2")},
        Planted{"a fifo as the name", "Newer\r\n", "fifo", {QStringLiteral("Newer")}, QString()},
        Planted{"a link to a fifo as the name",
                "Newer\r\n",
                "link to a fifo",
                {QStringLiteral("Newer")},
                QString()}),
    [](const testing::TestParamInfo<Planted>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
