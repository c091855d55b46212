#include "platform/localmachine.h"

#include "platform/filebytes.h"
#include "platform/linux/poweroff.h"

#include <QDateTime>

namespace velmorin {

QString LocalTimeAndFiles::clockTime() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

QString LocalTimeAndFiles::clockDate() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

bool LocalTimeAndFiles::isOrdinaryFile(const QString& path) {
    return filebytes::isOrdinaryFile(path);
}

ByteRead LocalTimeAndFiles::readFileByte(const QString& path, qint64 position) {
    return filebytes::readByte(path, position);
}

ByteStatus LocalTimeAndFiles::writeFileByte(const QString& path, qint64 position, quint8 value) {
    return filebytes::writeByte(path, position, value);
}

void LocalMachine::powerOff() {
    linuxos::requestPowerOff();
}

int LocalMachine::driveCount() {
    return m_drives.count();
}

}  // namespace velmorin
