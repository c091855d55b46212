#pragma once

#include "platform/machine.h"

#include <QString>

// Byte access to real files, shared by the backends (the log backend too: a dry run still
// reads and writes the files a task names).
namespace velmorin::filebytes {

bool isOrdinaryFile(const QString& path);
ByteRead readByte(const QString& path, qint64 position);
ByteStatus writeByte(const QString& path, qint64 position, quint8 value);

}  // namespace velmorin::filebytes
