#pragma once

#include "platform/desktop.h"

namespace velmorin {

// The services every backend on this machine gives the same way: the local time of day and date,
// and byte access to real files.
class LocalDesktop : public Desktop {
public:
    QString clockTime() override;
    QString clockDate() override;
    bool isOrdinaryFile(const QString& path) override;
    ByteRead readFileByte(const QString& path, qint64 position) override;
    ByteStatus writeFileByte(const QString& path, qint64 position, quint8 value) override;
};

}  // namespace velmorin
