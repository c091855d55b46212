#include "shell/taskfileio.h"

#include "platform/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmorin::taskfileio {

bool isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

ReadResult read(const QString& path) {
    ReadResult result;
    const QString unreadable = QStringLiteral(u"ファイルを読み込めませんでした\n%1").arg(path);
    const QString tooLarge =
        QStringLiteral(u"ファイルの大きさが%1MBを超えているため、開きませんでした\n%2")
            .arg(taskfile::kMaxFileBytes / (1024 * 1024))
            .arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = unreadable;
        return result;
    }
    // Refused before anything is read; reading one byte past the limit also catches a file
    // that grows meanwhile.
    if (file.size() > taskfile::kMaxFileBytes) {
        result.error = tooLarge;
        return result;
    }
    const QByteArray bytes = file.read(taskfile::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = unreadable;
        return result;
    }
    if (bytes.size() > taskfile::kMaxFileBytes) {
        result.error = tooLarge;
        return result;
    }
    taskfile::Decoded decoded = taskfile::decodeDetecting(bytes);
    if (decoded.lines.size() > taskfile::kMaxLines) {
        result.error = QStringLiteral(u"ファイルの行数が%1行を超えているため、開きませんでした\n%2")
                           .arg(taskfile::kMaxLines)
                           .arg(path);
        return result;
    }
    result.lines = std::move(decoded.lines);
    result.encoding = decoded.encoding;
    return result;
}

std::optional<QString> write(const QString& path, const QStringList& lines) {
    // Everything is encoded before the file is opened, so a line the code page cannot hold
    // never leaves a half-written file, not even when the file is written in place.
    const taskfile::EncodeResult encoded = taskfile::encode(lines);
    if (encoded.unencodableLine) {
        return QStringLiteral(u"%1行目にファイルへ保存できない文字があるため、保存しませんでした")
            .arg(*encoded.unencodableLine + 1);
    }
    const QString failed = QStringLiteral(u"ファイルを保存できませんでした\n%1").arg(path);
    if (QFileInfo(path).isDir())
        return failed;
    QSaveFile file(path);
    // A folder that refuses new files still lets its writable files be written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return failed;
    if (file.write(encoded.bytes) != encoded.bytes.size()) {
        file.cancelWriting();
        return failed;
    }
    if (!file.commit())
        return failed;
    return std::nullopt;
}

}  // namespace velmorin::taskfileio
