#include "platform/portal/portalsession.h"

#include "platform/eventloopwait.h"
#include "platform/settingsfile.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace velmorin::portal {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

constexpr uint kKeyboard = 1;
constexpr uint kPointer = 2;
constexpr uint kMonitor = 1;
// Permissions last until the user revokes them: later starts need not ask.
constexpr uint kPersistUntilRevoked = 2;
// A portal answers a method call at once; only the Response signal waits for the user.
constexpr int kCallTimeoutMs = 10000;
constexpr std::size_t kMaxInFlight = 64;

Answer answerFor(uint response) {
    switch (response) {
        case 0:
            return Answer::Granted;
        case 1:
            return Answer::Cancelled;
        default:
            return Answer::Refused;
    }
}

QString objectPathOf(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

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
    : m_bus(bus), m_answerTimeout(answerTimeout), m_store(std::move(tokens)) {}

Session::~Session() {
    close();
}

std::optional<Session::Problem> Session::open(const QString& parentWindow,
                                              const std::function<bool()>& stopping) {
    close();
    const auto ask = [&](const QString& interface, const QString& method, QVariantList arguments,
                         QVariantMap options) {
        return request(interface, method, std::move(arguments), std::move(options), stopping);
    };
    const Reply created = ask(kRemoteDesktop, QStringLiteral("CreateSession"), {},
                              {{QStringLiteral("session_handle_token"),
                                QStringLiteral("velmorin_session%1").arg(++m_tokens)}});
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

Session::Reply Session::request(const QString& interface, const QString& method,
                                QVariantList arguments, QVariantMap options,
                                const std::function<bool()>& stopping) {
    const auto stopped = [&stopping] { return stopping && stopping(); };
    // A run that is ending asks the desktop nothing more.
    if (stopped())
        return {Answer::Withdrawn, {}, {}};
    const QString token = QStringLiteral("velmorin%1").arg(++m_tokens);
    options.insert(QStringLiteral("handle_token"), token);
    // The answer may come before the call returns, so the Response signal is watched first.
    QString path = requestPath(token);
    watchResponse(path);
    m_waitingFor = path;
    m_reply.reset();

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, interface, method);
    arguments.append(options);
    call.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        unwatchResponse(path);
        m_waitingFor.clear();
        return {Answer::CallFailed, {}, reply.errorMessage()};
    }
    // A portal that does not know handle_token answers on a path of its own.
    const QString handle = objectPathOf(reply.arguments().value(0));
    if (!handle.isEmpty() && handle != path) {
        unwatchResponse(path);
        path = handle;
        watchResponse(path);
        m_waitingFor = path;
    }

    // The user may take a while over the desktop's question; the windows stay live. A stop
    // (the menu, another process, a signal) ends the question at once instead of when the user
    // answers.
    waitUntil([&] { return m_reply.has_value() || stopped(); }, m_answerTimeout);
    unwatchResponse(path);
    m_waitingFor.clear();
    if (!m_reply) {
        // Closing the request takes the desktop's dialog away; no Response follows.
        m_bus.send(
            QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close")));
        return {stopped() ? Answer::Withdrawn : Answer::NoAnswer, {}, {}};
    }
    Reply answer = std::move(*m_reply);
    m_reply.reset();
    return answer;
}

QString Session::requestPath(const QString& token) const {
    QString sender = m_bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void Session::watchResponse(const QString& path) {
    m_bus.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void Session::unwatchResponse(const QString& path) {
    m_bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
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

void Session::onResponse(uint response, const QVariantMap& results, const QDBusMessage& message) {
    if (message.path() != m_waitingFor)
        return;
    m_reply = Reply{answerFor(response), results, {}};
}

void Session::onSessionClosed(const QVariantMap&) {
    m_closedByDesktop = true;
    m_started = false;
}

}  // namespace velmorin::portal
