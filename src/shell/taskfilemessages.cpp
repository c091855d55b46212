#include "shell/taskfilemessages.h"

#include "platform/filebytes.h"
#include "platform/systemerror.h"

#include <QFile>

namespace velmorin::taskfilemessages {

bool isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

taskdisk::ReadResult read(const QString& path) {
    return taskdisk::readFile(QFile::encodeName(path), std::nullopt);
}

std::optional<QString> readError(const QString& path, const taskdisk::ReadResult& read) {
    switch (read.problem) {
        case taskdisk::ReadProblem::None:
            return std::nullopt;
        case taskdisk::ReadProblem::CannotOpen:
        case taskdisk::ReadProblem::CannotRead:
            break;
        case taskdisk::ReadProblem::TooLarge:
            return QStringLiteral(u"ファイルの大きさが%1MBを超えているため、開きませんでした\n%2")
                .arg(taskcodec::kMaxFileBytes / (1024 * 1024))
                .arg(path);
        case taskdisk::ReadProblem::TooManyLines:
            return QStringLiteral(u"ファイルの行数が%1行を超えているため、開きませんでした\n%2")
                .arg(taskcodec::kMaxLines)
                .arg(path);
    }
    return QStringLiteral(u"ファイルを読み込めませんでした\n%1").arg(path);
}

std::optional<QString> write(const QString& path, const QStringList& lines) {
    const taskdisk::WriteResult written = taskdisk::writeFile(QFile::encodeName(path), lines);
    switch (written.problem) {
        case taskdisk::WriteProblem::None:
            return std::nullopt;
        case taskdisk::WriteProblem::Unencodable:
            return QStringLiteral(
                       u"%1行目にファイルへ保存できない文字があるため、保存しませんでした\n%2")
                .arg(written.unencodableLine + 1)
                .arg(path);
        case taskdisk::WriteProblem::CannotWrite:
            break;
    }
    return QStringLiteral(u"ファイルを保存できませんでした（%1）\n%2")
        .arg(systemError(written.systemError), path);
}

}  // namespace velmorin::taskfilemessages
