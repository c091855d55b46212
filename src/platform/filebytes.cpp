/*
 * Reads or writes one byte of an existing file at a 1-based position, with ByteStatus telling a
 * failed open apart from a position outside the file; isOrdinaryFile accepts only a non-empty path
 * that exists, is a file and is not hidden.
 */
#include "platform/filebytes.h"

#include <QFile>
#include <QFileInfo>

namespace velmorin::filebytes {

bool isOrdinaryFile(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

ByteRead readByte(const QString& path, qint64 position) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {ByteStatus::OpenFailed, 0};
    // Positions are 1-based: in a 10-byte file, 1 reads offset 0 and 10 reads offset 9, while 0 or
    // 11 gives OutOfRange.
    if (position < 1 || position > file.size() || !file.seek(position - 1))
        return {ByteStatus::OutOfRange, 0};
    char byte = 0;
    if (file.read(&byte, 1) != 1)
        return {ByteStatus::OutOfRange, 0};
    return {ByteStatus::Done, static_cast<quint8>(byte)};
}

ByteStatus writeByte(const QString& path, qint64 position, quint8 value) {
    QFile file(path);
    // ReadWrite keeps the content; a file is never truncated or lengthened here.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return ByteStatus::OpenFailed;
    if (position < 1 || position > file.size() || !file.seek(position - 1))
        return ByteStatus::OutOfRange;
    const char byte = static_cast<char>(value);
    // A write that fails after a good open and seek is reported as OpenFailed.
    if (file.write(&byte, 1) != 1)
        return ByteStatus::OpenFailed;
    return ByteStatus::Done;
}

}  // namespace velmorin::filebytes
