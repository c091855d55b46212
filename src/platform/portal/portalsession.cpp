#include "platform/portal/portalsession.h"

#include "platform/settingsfile.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace velmorin::portal {

namespace {

const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");

constexpr uint kKeyboard = 1;
constexpr uint kPointer = 2;
constexpr uint kMonitor = 1;
// Permissions last until the user revokes them: later starts need not ask.
constexpr uint kPersistUntilRevoked = 2;
constexpr std::size_t kMaxInFlight = 64;

// A (ii) pair of a stream's properties; the portal is another program, so its data is checked.
std::optional<QPoint> pairOf(const QVariant& value) {
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("(ii)"))
        return std::nullopt;
    int first = 0;
    int second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return QPoint(first, second);
}

QList<Stream> streamsOf(const QVariant& value) {
    QList<Stream> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(ua{sv})"))
        return streams;
    argument.beginArray();
    while (!argument.atEnd()) {
        Stream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.node >> properties;
        argument.endStructure();
        // Without a position the stream is taken to start at the origin (a single screen).
        const QPoint position =
            pairOf(properties.value(QStringLiteral("position"))).value_or(QPoint(0, 0));
        if (const auto size = pairOf(properties.value(QStringLiteral("size"))))
            stream.area = QRect(position, QSize(size->x(), size->y()));
        streams.append(stream);
    }
    argument.endArray();
    return streams;
}

}  // namespace

TokenStore settingsTokenStore() {
    const QString key = QStringLiteral("portal/restoreToken");
    return {.load = [=] { return programSettings().value(key).toString(); },
            .save =
                [=](const QString& token) {
                    QSettings settings = programSettings();
                    if (token.isEmpty())
                        settings.remove(key);
                    else
                        settings.setValue(key, token);
                }};
}

Session::Session(const QDBusConnection& bus, std::chrono::milliseconds answerTimeout,
                 TokenStore tokens)
    : m_bus(bus), m_requests(bus, answerTimeout), m_store(std::move(tokens)) {}

Session::~Session() {
    close();
}

std::optional<Session::Problem> Session::open(const QString& parentWindow,
                                              const std::function<bool()>& stopping) {
    close();
    const auto ask = [&](const QString& interface, const QString& method, QVariantList arguments,
                         QVariantMap options) {
        return m_requests.ask(interface, method, std::move(arguments), std::move(options),
                              stopping);
    };
    const Reply created = ask(kRemoteDesktop, QStringLiteral("CreateSession"), {},
                              {{QStringLiteral("session_handle_token"),
                                m_requests.nextToken(QStringLiteral("velmorin_session"))}});
    if (created.answer != Answer::Granted)
        return Problem{created.answer, created.detail};
    m_session = objectPathOf(created.results.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty())
        return Problem{Answer::Refused, QStringLiteral("no session handle")};
    m_bus.connect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                  SLOT(onSessionClosed(QVariantMap)));
    const QDBusObjectPath session(m_session);

    QVariantMap devices{{QStringLiteral("types"), kKeyboard | kPointer}};
    // An older portal knows neither option: it asks at each new session.
    const bool persists = remoteDesktopVersion() >= 2;
    if (persists) {
        devices.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        if (const QString token = m_store.load ? m_store.load() : QString(); !token.isEmpty())
            devices.insert(QStringLiteral("restore_token"), token);
    }
    // Absolute pointer positions are given within a screen-cast stream, so the session shares
    // the monitors too; every monitor, so any position of the desktop can be reached.
    const QVariantMap sources{{QStringLiteral("types"), kMonitor},
                              {QStringLiteral("multiple"), true}};
    Reply reply = ask(kRemoteDesktop, QStringLiteral("SelectDevices"),
                      {QVariant::fromValue(session)}, devices);
    if (reply.answer == Answer::Granted)
        reply = ask(kScreenCast, QStringLiteral("SelectSources"), {QVariant::fromValue(session)},
                    sources);
    if (reply.answer == Answer::Granted)
        reply = ask(kRemoteDesktop, QStringLiteral("Start"),
                    {QVariant::fromValue(session), parentWindow}, {});
    if (reply.answer != Answer::Granted) {
        close();
        return Problem{reply.answer, reply.detail};
    }

    // A token is good for one session: the next start needs the new one. A grant that is of no
    // use leaves none, so the next start asks afresh.
    const auto keepToken = [&](const QString& token) {
        if (persists && m_store.save)
            m_store.save(token);
    };
    const uint granted =
        reply.results.value(QStringLiteral("devices"), kKeyboard | kPointer).toUInt();
    m_streams = streamsOf(reply.results.value(QStringLiteral("streams")));
    if ((granted & (kKeyboard | kPointer)) != (kKeyboard | kPointer)) {
        keepToken({});
        close();
        return Problem{Answer::NoDevices, QStringLiteral("devices %1").arg(granted)};
    }
    if (m_streams.isEmpty()) {
        keepToken({});
        close();
        return Problem{Answer::Refused, QStringLiteral("no screen")};
    }
    keepToken(reply.results.value(QStringLiteral("restore_token")).toString());
    m_started = true;
    return std::nullopt;
}

void Session::close() {
    // What was sent is answered before the session goes (the answers are of no use any more).
    takeAnswers(Answers::All);
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(onSessionClosed(QVariantMap)));
    if (!m_closedByDesktop) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kService, m_session, kSessionInterface, QStringLiteral("Close"));
        m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    }
    m_session.clear();
    m_streams.clear();
    m_started = false;
    m_closedByDesktop = false;
}

std::optional<Session::Problem> Session::pointerMotionAbsolute(quint32 stream, double x, double y) {
    return notify(QStringLiteral("NotifyPointerMotionAbsolute"), {stream, x, y});
}

std::optional<Session::Problem> Session::pointerButton(qint32 evdevButton, KeyState state) {
    return notify(QStringLiteral("NotifyPointerButton"), {evdevButton, static_cast<uint>(state)});
}

std::optional<Session::Problem> Session::keyboardKeysym(quint32 keysym, KeyState state) {
    // The portal takes a keysym as a signed 32-bit number; every keysym fits.
    return notify(QStringLiteral("NotifyKeyboardKeysym"),
                  {static_cast<qint32>(keysym), static_cast<uint>(state)});
}

std::optional<Session::Problem> Session::notify(const QString& method, QVariantList arguments) {
    if (!m_started)
        return Problem{Answer::CallFailed, QStringLiteral("no session")};
    arguments.prepend(QVariantMap());
    arguments.prepend(QVariant::fromValue(QDBusObjectPath(m_session)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kRemoteDesktop, method);
    call.setArguments(arguments);
    std::optional<Problem> problem = takeAnswers(Answers::Come);
    // A bus holds only so many unanswered calls per connection (128 where it is not configured
    // otherwise): a desktop that falls behind makes the next input wait for the oldest answer.
    while (m_inFlight.size() >= kMaxInFlight) {
        const auto refused = takeOldestAnswer();
        if (!problem)
            problem = refused;
    }
    m_inFlight.push_back(m_bus.asyncCall(call, kCallTimeoutMs));
    return problem;
}

std::optional<Session::Problem> Session::settle() {
    return takeAnswers(Answers::All);
}

std::optional<Session::Problem> Session::takeAnswers(Answers which) {
    std::optional<Problem> problem;
    while (!m_inFlight.empty() && (which == Answers::All || m_inFlight.front().isFinished())) {
        const auto refused = takeOldestAnswer();
        if (!problem)
            problem = refused;
    }
    return problem;
}

std::optional<Session::Problem> Session::takeOldestAnswer() {
    QDBusPendingCall call = m_inFlight.front();
    m_inFlight.pop_front();
    call.waitForFinished();
    if (call.isError())
        return Problem{Answer::CallFailed, call.error().message()};
    return std::nullopt;
}

uint Session::remoteDesktopVersion() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kObject, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << kRemoteDesktop << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 1;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

void Session::onSessionClosed(const QVariantMap&) {
    m_closedByDesktop = true;
    m_started = false;
}

}  // namespace velmorin::portal
