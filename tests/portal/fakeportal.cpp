/*
 * Plays the desktop portal on a test bus. The constructor starts a worker thread, moves the object
 * onto it and registers it under the portal path, so every method call at or below that path
 * reaches handleMessage on that thread. handleMessage records each call as one line through
 * describe, then answers it. Session and device calls get a request handle and a Response signal
 * through answer. Input calls are answered, held or refused according to the script and a counter.
 * Data the test thread reads (the call lines, the session path, the held input) sits behind
 * m_mutex, and the test-side methods send on the same named connection.
 */
#include "fakeportal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// Registered with SubPath, so the session and request paths built below it are handled by this
// object too.
const QString kPortal = QStringLiteral("/org/freedesktop/portal/desktop");

// The (ii) pairs and a(ua{sv}) streams of a screen-cast answer.
struct Pair {
    int first = 0;
    int second = 0;
};

struct StreamEntry {
    uint node = 0;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Pair& pair) {
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Pair& pair) {
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StreamEntry& stream) {
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StreamEntry& stream) {
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

// The macro specializes a template at global scope, so it must sit outside the anonymous
// namespace; that namespace's types are still visible here.
Q_DECLARE_METATYPE(Pair)
Q_DECLARE_METATYPE(StreamEntry)

namespace {

// An a{sv} read from a received message arrives as an undemarshalled QDBusArgument and needs
// qdbus_cast; a plain map converts directly, and anything else yields an empty map.
QVariantMap mapOf(const QVariant& value) {
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QString pathOf(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

// Drops the leading colon of the caller's unique name and turns dots into underscores, so ":1.42"
// becomes "1_42", the element used in request and session handle paths.
QString senderElement(const QDBusMessage& message) {
    return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

// Two screens side by side: node 44 at the origin, node 45 to its right.
QVariant twoScreens() {
    // Each screen is 1280 by 800 on the same row, so x 1300 falls on node 45 at 20.
    const auto screen = [](uint node, int x) {
        return StreamEntry{node,
                           {{QStringLiteral("position"), QVariant::fromValue(Pair{x, 0})},
                            {QStringLiteral("size"), QVariant::fromValue(Pair{1280, 800})}}};
    };
    return QVariant::fromValue(QList<StreamEntry>{screen(44, 0), screen(45, 1280)});
}

}  // namespace

// The connection name includes the object's address, so each instance gets its own connection.
FakePortal::FakePortal(const QString& address, Script script)
    : m_script(script), m_connectionName(QStringLiteral("fake-portal-%1").arg(quintptr(this))) {
    qDBusRegisterMetaType<Pair>();
    qDBusRegisterMetaType<StreamEntry>();
    qDBusRegisterMetaType<QList<StreamEntry>>();
    m_thread.start();
    // Moved before registration so that incoming calls are delivered on m_thread rather than the
    // test thread.
    moveToThread(&m_thread);
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    // Registration gives the object children, which must be made in its own thread.
    QMetaObject::invokeMethod(
        this, [&] { bus.registerVirtualObject(kPortal, this, QDBusConnection::SubPath); },
        Qt::BlockingQueuedConnection);
    // The service name is claimed only after the path is registered, so a client that finds the
    // name can already reach the object.
    bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

// Teardown runs in reverse: the name goes first so no new caller finds it, then the object is
// unregistered on its own thread, and only then is the connection closed and the thread stopped.
FakePortal::~FakePortal() {
    QDBusConnection bus(m_connectionName);
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QMetaObject::invokeMethod(
        this, [&] { bus.unregisterObject(kPortal, QDBusConnection::UnregisterTree); },
        Qt::BlockingQueuedConnection);
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
}

QStringList FakePortal::calls() const {
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakePortal::closeSessionFromDesktop() {
    QString session;
    {
        QMutexLocker lock(&m_mutex);
        session = m_session;
    }
    // Emitted on the session path with an empty details map, from the caller's thread.
    QDBusConnection(m_connectionName)
        .send(QDBusMessage::createSignal(session, QStringLiteral("org.freedesktop.portal.Session"),
                                         QStringLiteral("Closed"))
              << QVariantMap());
}

// Held messages are swapped out under the lock but answered after it is released, in arrival
// order. Holding again sends nothing.
void FakePortal::holdInputAnswers(bool hold) {
    QList<QDBusMessage> held;
    {
        QMutexLocker lock(&m_mutex);
        m_holdInput = hold;
        if (!hold)
            held.swap(m_heldInput);
    }
    QDBusConnection connection(m_connectionName);
    for (const QDBusMessage& message : held)
        connection.send(message.createReply());
}

QString FakePortal::introspect(const QString&) const {
    return {};
}

bool FakePortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    // Answered before recording, so calls() lists only portal methods. Every property read returns
    // the script's version, whatever its name.
    if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties")) {
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(m_script.version))));
        return true;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(describe(message));
    }
    const QList<QVariant> arguments = message.arguments();
    // The path joins the caller element and the session_handle_token from the options. It is
    // stored so that describe can mark calls naming any other session.
    if (member == QStringLiteral("CreateSession")) {
        const QString session =
            QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                .arg(senderElement(message), mapOf(arguments.value(0))
                                                 .value(QStringLiteral("session_handle_token"))
                                                 .toString());
        {
            QMutexLocker lock(&m_mutex);
            m_session = session;
        }
        answer(message, connection, 0,
               {{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(session))}});
    } else if (member == QStringLiteral("SelectDevices") ||
               member == QStringLiteral("SelectSources")) {
        // A portal of version 2 or later hands out a token when asked to keep the permission.
        if (member == QStringLiteral("SelectDevices"))
            m_persistAsked =
                m_script.version >= 2 &&
                mapOf(arguments.constLast()).value(QStringLiteral("persist_mode")).toUInt() != 0;
        answer(message, connection, 0, {});
    } else if (member == QStringLiteral("Start")) {
        // Counts every Start, so a second permitted Start hands out "token2".
        ++m_starts;
        switch (m_script.start) {
            case StartAnswer::Grant: {
                QVariantMap results{{QStringLiteral("devices"), m_script.devices},
                                    {QStringLiteral("streams"), twoScreens()}};
                if (m_persistAsked)
                    results.insert(QStringLiteral("restore_token"),
                                   QStringLiteral("token%1").arg(m_starts));
                answer(message, connection, 0, results);
                break;
            }
            case StartAnswer::Cancel:
                answer(message, connection, 1, {});
                break;
            case StartAnswer::Refuse:
                answer(message, connection, 2, {});
                break;
            case StartAnswer::Silent:
                // The maximum value makes answer reply with the handle but never send a Response.
                answer(message, connection, std::numeric_limits<uint>::max(), {});
                break;
        }
    } else if (member.startsWith(QStringLiteral("Notify"))) {
        QMutexLocker lock(&m_mutex);
        ++m_inputCalls;
        if (m_script.refuseInputFrom > 0 && m_inputCalls >= m_script.refuseInputFrom)
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                         QStringLiteral("input refused")));
        else if (m_holdInput)
            m_heldInput.append(message);
        else
            connection.send(message.createReply());
    } else {
        // Close and any other method get an empty reply.
        connection.send(message.createReply());
    }
    return true;
}

// Replies with the request handle, then answers on it; a response of ~0 never answers.
void FakePortal::answer(const QDBusMessage& message, const QDBusConnection& connection,
                        uint response, const QVariantMap& results) {
    // The request handle follows the same sender/token shape as the session path, with the token
    // taken from the last argument's options.
    const QString token =
        mapOf(message.arguments().constLast()).value(QStringLiteral("handle_token")).toString();
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                               .arg(senderElement(message), token);
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
    if (response == std::numeric_limits<uint>::max())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    connection.send(signal);
}

// One line per call: the method, its options (without the tokens) or its values, and a mark
// when it names a session other than the one the portal created.
QString FakePortal::describe(const QDBusMessage& message) const {
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (message.interface() == QStringLiteral("org.freedesktop.portal.Session") ||
        message.interface() == QStringLiteral("org.freedesktop.portal.Request")) {
        // Gives lines like "Session.Close". Only Session calls are compared with the stored
        // session; Request calls are never marked.
        const QString line =
            message.interface().section(QLatin1Char('.'), -1) + QLatin1Char('.') + member;
        const bool foreign =
            message.interface().endsWith(QStringLiteral("Session")) && message.path() != m_session;
        return foreign ? line + QStringLiteral(" (other session)") : line;
    }
    QStringList parts{member};
    // Returned early because m_session is still unset when CreateSession is recorded, which would
    // otherwise mark it as another session.
    if (member == QStringLiteral("CreateSession"))
        return member;
    if (pathOf(arguments.value(0)) != m_session)
        parts.append(QStringLiteral("(other session)"));
    // Start's second argument is the parent window string, shown only when it is not empty.
    if (member == QStringLiteral("Start") && !arguments.value(1).toString().isEmpty())
        parts.append(QStringLiteral("parent=") + arguments.value(1).toString());
    if (member.startsWith(QStringLiteral("Notify"))) {
        // Values start after the session handle and options. The keysym is printed in hex, so 97
        // becomes "0x61"; other values print as they are, for example "NotifyPointerButton 272 1".
        for (qsizetype i = 2; i < arguments.size(); ++i) {
            const QVariant& value = arguments.at(i);
            parts.append(member == QStringLiteral("NotifyKeyboardKeysym") && i == 2
                             ? QStringLiteral("0x%1").arg(value.toInt(), 0, 16)
                             : value.toString());
        }
        return parts.join(QLatin1Char(' '));
    }
    const QVariantMap options = mapOf(arguments.constLast());
    // The map iterates in key order, giving lines like "SelectDevices persist_mode=2
    // restore_token=token1 types=3".
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it.key() != QStringLiteral("handle_token"))
            parts.append(it.key() + QLatin1Char('=') + it.value().toString());
    }
    return parts.join(QLatin1Char(' '));
}
