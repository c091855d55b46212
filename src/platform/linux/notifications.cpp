#include "platform/linux/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QVariantMap>

#include <utility>

namespace velmorin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral(u"Velmorin２");
const QString kIcon = QStringLiteral("velmorin2");
constexpr int kServerDecidesTimeout = -1;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Whether a session bus is there to connect to. Without an address, libdbus would start a bus
// of its own through X11 autolaunch, which no one else in the session would see.
bool sessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::FILE* err)
    : m_err(err), m_context(std::make_unique<QObject>()) {}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::notify(const QString& summary, const QString& body) {
    if (!connectOnce())
        return;
    if (m_markup) {
        send({summary, body});
        return;
    }
    m_waiting.append({summary, body});
    if (m_waiting.size() == 1)
        askCapabilities();
}

bool DesktopNotifications::connectOnce() {
    if (!m_bus) {
        m_bus = std::make_unique<QDBusConnection>(sessionBusNamed() ? QDBusConnection::sessionBus()
                                                                    : QDBusConnection(QString()));
    }
    if (m_bus->isConnected())
        return true;
    sayOnce(QStringLiteral(u"セッションバスに接続できません"));
    return false;
}

void DesktopNotifications::askCapabilities() {
    auto* watcher = new QDBusPendingCallWatcher(
        m_bus->asyncCall(call(QStringLiteral("GetCapabilities"))), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QStringList> reply = *finished;
                         const QList<Text> waiting = std::exchange(m_waiting, {});
                         if (reply.isError()) {
                             // No server: the next notification asks again, as one may start.
                             sayOnce(reply.error().message());
                             return;
                         }
                         m_markup = reply.value().contains(QStringLiteral("body-markup"));
                         for (const Text& text : waiting)
                             send(text);
                     });
}

void DesktopNotifications::send(const Text& text) {
    QDBusMessage notify = call(QStringLiteral("Notify"));
    // A server that reads markup would take a path's "<" or "&" for some; the text stays text.
    const QString body = *m_markup ? text.body.toHtmlEscaped() : text.body;
    notify << kAppName << 0u << kIcon << text.summary << body << QStringList() << QVariantMap()
           << kServerDecidesTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(notify), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (finished->isError())
                             sayOnce(finished->error().message());
                     });
}

void DesktopNotifications::sayOnce(const QString& why) {
    if (m_said || !m_err)
        return;
    m_said = true;
    std::fprintf(
        m_err, "velmorin2: %s\n",
        QStringLiteral(u"デスクトップの通知を出せません (%1)。実行の終わりは通知されません")
            .arg(why)
            .toLocal8Bit()
            .constData());
    std::fflush(m_err);
}

}  // namespace velmorin
