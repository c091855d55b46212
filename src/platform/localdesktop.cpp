#include "platform/localdesktop.h"

#include "platform/filebytes.h"
#include "platform/linux/poweroff.h"

#include <QDateTime>

namespace velmorin {

QString LocalDesktop::clockTime() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

QString LocalDesktop::clockDate() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

bool LocalDesktop::isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

ByteRead LocalDesktop::readFileByte(const QString& path, qint64 position) {
    return filebytes::readByte(path, position);
}

ByteStatus LocalDesktop::writeFileByte(const QString& path, qint64 position, quint8 value) {
    return filebytes::writeByte(path, position, value);
}

void MachineDesktop::powerOff() {
    linuxos::requestPowerOff();
}

int MachineDesktop::driveCount() {
    return m_drives.count();
}

}  // namespace velmorin
