#include "shell/recovery.h"

#include "language/taskcodec.h"
#include "platform/filewriter.h"
#include "platform/systemerror.h"
#include "platform/taskdisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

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
    const QString base =
        QStringLiteral("%1/recovery-%2").arg(dir).arg(static_cast<qint64>(getpid()));
    // The name first: a list without its name is still offered, a name without a list is not.
    if (!writeBytes(base + kNameSuffix, path.toUtf8()))
        return false;
    const taskcodec::EncodeResult encoded = taskcodec::encode(lines);
    // A list read from a UTF-8 file may hold what the code page cannot; nothing is lost.
    const bool kept =
        writeBytes(base + kListSuffix, encoded.unencodableLine
                                           ? QByteArrayLiteral("\xEF\xBB\xBF") +
                                                 lines.join(QStringLiteral("\r\n")).toUtf8() +
                                                 QByteArrayLiteral("\r\n")
                                           : encoded.bytes);
    if (!kept)
        QFile::remove(base + kNameSuffix);
    return kept;
}

std::optional<Copy> newest() {
    const QFileInfoList lists = QDir(folder()).entryInfoList(
        {QStringLiteral("recovery-*") + kListSuffix}, QDir::Files, QDir::Time);
    for (const QFileInfo& list : lists) {
        const taskdisk::ReadResult read =
            taskdisk::readFile(QFile::encodeName(list.filePath()), std::nullopt);
        if (read.problem != taskdisk::ReadProblem::None)
            continue;
        Copy copy{.lines = read.lines, .path = {}, .file = list.filePath()};
        QFile name(list.path() + u'/' + list.completeBaseName() + kNameSuffix);
        if (name.open(QIODevice::ReadOnly))
            copy.path = QString::fromUtf8(name.readAll());
        return copy;
    }
    return std::nullopt;
}

void remove(const Copy& copy) {
    const QFileInfo list(copy.file);
    QFile::remove(list.filePath());
    QFile::remove(list.path() + u'/' + list.completeBaseName() + kNameSuffix);
}

}  // namespace velmorin::recovery
