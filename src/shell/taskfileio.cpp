#include "shell/taskfileio.h"

#include "language/taskfile.h"
#include "platform/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmorin::taskfileio {

bool isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

ReadResult read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral(u"ファイルを読み込めませんでした\n%1").arg(path)};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral(u"ファイルを読み込めませんでした\n%1").arg(path)};
    return {taskfile::decode(bytes), std::nullopt};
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
