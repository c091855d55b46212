#include "platform/portal/portalrequest.h"

#include "platform/eventloopwait.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace velmorin::portal {

namespace {

const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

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

}  // namespace

QString objectPathOf(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

Requests::Requests(const QDBusConnection& bus, std::chrono::milliseconds answerTimeout)
    : m_bus(bus), m_answerTimeout(answerTimeout) {}

QString Requests::nextToken(const QString& stem) {
    return stem + QString::number(++m_tokens);
}

Requests::Reply Requests::ask(const QString& interface, const QString& method,
                              QVariantList arguments, QVariantMap options,
                              const std::function<bool()>& stopping) {
    const auto stopped = [&stopping] { return stopping && stopping(); };
    // A run that is ending asks the desktop nothing more.
    if (stopped())
        return {Answer::Withdrawn, {}, {}};
    const QString token = nextToken(QStringLiteral("velmorin"));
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

QString Requests::requestPath(const QString& token) const {
    QString sender = m_bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void Requests::watchResponse(const QString& path) {
    m_bus.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void Requests::unwatchResponse(const QString& path) {
    m_bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void Requests::onResponse(uint response, const QVariantMap& results, const QDBusMessage& message) {
    if (message.path() != m_waitingFor)
        return;
    m_reply = Reply{answerFor(response), results, {}};
}

}  // namespace velmorin::portal
