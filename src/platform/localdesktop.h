#pragma once

#include "platform/desktop.h"
#include "platform/linux/drives.h"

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

// The real machine behind every window system's backend: power-off asked of logind, and the
// number of mounted drives.
class MachineDesktop : public LocalDesktop {
public:
    void powerOff() override;
    int driveCount() override;

private:
    linuxos::DriveCounter m_drives;
};

}  // namespace velmorin
