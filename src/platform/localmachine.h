#pragma once

#include "platform/linux/drives.h"
#include "platform/machine.h"

namespace velmorin {

// What every machine here reads the same way, the log's included: the local time of day and
// date, and byte access to real files.
class LocalTimeAndFiles : public Machine {
public:
    QString clockTime() override;
    QString clockDate() override;
    bool isOrdinaryFile(const QString& path) override;
    ByteRead readFileByte(const QString& path, qint64 position) override;
    ByteStatus writeFileByte(const QString& path, qint64 position, quint8 value) override;
};

// The real machine, whatever the window system: power-off asked of logind, and the number of
// mounted drives.
class LocalMachine final : public LocalTimeAndFiles {
public:
    void powerOff() override;
    int driveCount() override;

private:
    linuxos::DriveCounter m_drives;
};

}  // namespace velmorin
