/*
 * Turns the outcomes of the shared task-file reader and writer into what the editor needs. A read
 * gives either the lines with their detected encoding or a message naming the file. A write gives
 * nothing on success or such a message.
 */
#include "shell/taskfileio.h"

#include "platform/filebytes.h"
#include "platform/taskfiles.h"

#include <QFile>

namespace velmorin::taskfileio {

bool isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

ReadResult read(const QString& path) {
    taskfiles::ReadResult read = taskfiles::readFile(QFile::encodeName(path), std::nullopt);
    ReadResult result;
    // On success the lines and encoding are moved in and error stays empty; each failure leaves
    // lines empty and sets only error.
    switch (read.problem) {
        case taskfiles::ReadProblem::None:
            result.lines = std::move(read.lines);
            result.encoding = read.encoding;
            break;
        case taskfiles::ReadProblem::CannotOpen:
        case taskfiles::ReadProblem::CannotRead:
            result.error = QStringLiteral(u"ファイルを読み込めませんでした\n%1").arg(path);
            break;
        case taskfiles::ReadProblem::TooLarge:
            // The limit is shown in whole MiB by integer division, so one that is not a multiple
            // of 1 MiB shows rounded down.
            result.error =
                QStringLiteral(u"ファイルの大きさが%1MBを超えているため、開きませんでした\n%2")
                    .arg(taskfile::kMaxFileBytes / (1024 * 1024))
                    .arg(path);
            break;
        case taskfiles::ReadProblem::TooManyLines:
            result.error =
                QStringLiteral(u"ファイルの行数が%1行を超えているため、開きませんでした\n%2")
                    .arg(taskfile::kMaxLines)
                    .arg(path);
            break;
    }
    return result;
}

std::optional<QString> write(const QString& path, const QStringList& lines) {
    const taskfiles::WriteResult written = taskfiles::writeFile(path, lines);
    switch (written.problem) {
        case taskfiles::WriteProblem::None:
            return std::nullopt;
        case taskfiles::WriteProblem::Unencodable:
            return QStringLiteral(
                       u"%1行目にファイルへ保存できない文字があるため、保存しませんでした\n%2")
                .arg(written.unencodableLine + 1)
                .arg(path);
        case taskfiles::WriteProblem::CannotWrite:
            // Leaves the switch for the general message below, which is also what any unnamed
            // problem value gets.
            break;
    }
    return QStringLiteral(u"ファイルを保存できませんでした\n%1").arg(path);
}

}  // namespace velmorin::taskfileio
