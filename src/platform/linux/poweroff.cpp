#include "platform/linux/poweroff.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace velmorin::linuxos {

void requestPowerOff() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // interactive: let the system ask for authorisation where its policy wants it.
    call << true;
    QDBusConnection::systemBus().send(call);
}

}  // namespace velmorin::linuxos
