#include "shell/recovery.h"

#include "platform/taskdisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace velmorin::recovery {

namespace {

const QString kListSuffix = QStringLiteral(".vt2");
const QString kNameSuffix = QStringLiteral(".name");

bool writeBytes(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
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
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString base =
        QStringLiteral("%1/recovery-%2").arg(dir).arg(static_cast<qint64>(getpid()));
    // The name first: a list without its name is still offered, a name without a list is not.
    if (!writeBytes(base + kNameSuffix, path.toUtf8()))
        return false;
    const taskdisk::WriteResult written = taskdisk::writeFile(base + kListSuffix, lines);
    if (written.problem == taskdisk::WriteProblem::Unencodable) {
        // A list read from a UTF-8 file may hold what the code page cannot; nothing is lost.
        return writeBytes(base + kListSuffix, QByteArrayLiteral("\xEF\xBB\xBF") +
                                                  lines.join(QStringLiteral("\r\n")).toUtf8() +
                                                  QByteArrayLiteral("\r\n"));
    }
    return written.problem == taskdisk::WriteProblem::None;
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
