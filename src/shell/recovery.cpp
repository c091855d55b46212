#include "shell/recovery.h"

#include "language/taskcodec.h"
#include "platform/filewriter.h"
#include "platform/systemerror.h"
#include "platform/taskdisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace velmorin::recovery {

namespace {

const QString kListSuffix = QStringLiteral(".vt2");
const QString kNameSuffix = QStringLiteral(".name");

// A copy that is not kept is the user's work lost, and the program is ending without a window
// to say it in: standard error and the system log say where and why.
void reportLost(const QString& file, int error) {
    const QByteArray text = QStringLiteral(u"保存されていない作業内容を残せませんでした: %1: %2")
                                .arg(file, systemError(error))
                                .toUtf8();
    std::fprintf(stderr, "velmorin2: %s\n", text.constData());
    std::fflush(stderr);
    ::syslog(LOG_USER | LOG_ERR, "%s", text.constData());
}

// The copies hold the user's macros: they are the user's alone from the moment they exist.
bool writeBytes(const QString& file, const QByteArray& bytes) {
    const filewriter::Result written =
        filewriter::write(QFile::encodeName(file), bytes, filewriter::Access::OwnerOnly);
    if (!written.ok())
        reportLost(file, written.systemError);
    return written.ok();
}

// A name no other copy has, whoever left it: a process id alone is not one (it comes round
// again after a reboot, and two sandboxed programs are both process 1), so the time and 64
// random bits go with it.
QString freshBase(const QString& dir) {
    for (;;) {
        // One pass: a folder whose name holds "%2" keeps it.
        const QString base = QStringLiteral("%1/recovery-%2-%3-%4")
                                 .arg(dir, QString::number(QDateTime::currentMSecsSinceEpoch()),
                                      QString::number(getpid()),
                                      QString::number(QRandomGenerator::system()->generate64(), 16)
                                          .rightJustified(16, u'0'));
        struct stat seen {};
        if (lstat(QFile::encodeName(base + kListSuffix).constData(), &seen) != 0 &&
            lstat(QFile::encodeName(base + kNameSuffix).constData(), &seen) != 0)
            return base;
    }
}

// The file at PATH opened for reading if it is a regular file, -1 otherwise. Neither a link nor
// a pipe is followed or waited on: anyone who can write to the folder could have planted one.
int openRegular(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString nameFileOf(const QString& listFile) {
    const QFileInfo list(listFile);
    return list.path() + u'/' + list.completeBaseName() + kNameSuffix;
}

// The name of the file a copy came from; empty when it is missing or is no regular file.
QString readName(const QString& listFile) {
    constexpr qint64 kLongestName = 64 * 1024;
    const int fd = openRegular(nameFileOf(listFile));
    QFile name;
    if (fd < 0 || !name.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return QString::fromUtf8(name.read(kLongestName));
}

}  // namespace

QString folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/velmorin2");
}

bool save(const QStringList& lines, const QString& path) {
    const QString dir = folder();
    if (!QDir().mkpath(dir)) {
        reportLost(dir, errno);
        return false;
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString base = freshBase(dir);
    // The name first: a list without its name is still offered, a name without a list is not.
    if (!writeBytes(base + kNameSuffix, path.toUtf8()))
        return false;
    taskcodec::EncodeResult encoded = taskcodec::encode(lines);
    if (encoded.unencodableLine) {
        // A list read from a UTF-8 file may hold what the code page cannot; nothing is lost.
        encoded = taskcodec::encode(lines, taskcodec::Encoding::Utf8);
        encoded.bytes.prepend(taskcodec::kUtf8Bom);
    }
    const bool kept = writeBytes(base + kListSuffix, encoded.bytes);
    if (!kept)
        QFile::remove(base + kNameSuffix);
    return kept;
}

std::optional<Copy> newest() {
    // Copies left under the names of earlier versions (recovery-PID) are found too.
    const QFileInfoList lists = QDir(folder()).entryInfoList(
        {QStringLiteral("recovery-*") + kListSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& list : lists) {
        const int fd = openRegular(list.filePath());
        if (fd < 0)
            continue;
        const taskdisk::ReadResult read = taskdisk::readDescriptor(fd, std::nullopt);
        ::close(fd);
        if (read.problem != taskdisk::ReadProblem::None)
            continue;
        return Copy{
            .lines = read.lines, .path = readName(list.filePath()), .file = list.filePath()};
    }
    return std::nullopt;
}

void remove(const QString& file) {
    QFile::remove(file);
    QFile::remove(nameFileOf(file));
}

}  // namespace velmorin::recovery
