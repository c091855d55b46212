#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class QDBusMessage;

namespace velmorin::portal {

// How a portal request ended.
enum class Answer : quint8 {
    Granted,     // response 0
    Cancelled,   // response 1: the user said no
    Refused,     // any other response: the desktop said no
    NoAnswer,    // nothing came before the time was up
    CallFailed,  // the call itself failed: no portal, or it does not know the method
    NoDevices,   // granted, but without the keyboard and pointer (GNOME's switch left off)
    Withdrawn,   // the run was to end while the question was open: the program closed it
};

inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// A portal answers a method call at once; only the Response signal waits for the user.
constexpr int kCallTimeoutMs = 10000;

// The portal's requests: a method call answered later by the Response signal of a Request
// object, once the desktop (or its user) has decided.
class Requests final : public QObject {
    Q_OBJECT

public:
    struct Reply {
        Answer answer = Answer::CallFailed;
        QVariantMap results;
        QString detail;  // the D-Bus error text of a failed call
    };

    Requests(const QDBusConnection& bus, std::chrono::milliseconds answerTimeout);

    // Calls METHOD of INTERFACE with ARGUMENTS and OPTIONS (given a handle token) and waits, the
    // event loop running, for its Response, for the answer time at most, or until STOPPING says
    // true: then the question is closed, unanswered.
    Reply ask(const QString& interface, const QString& method, QVariantList arguments,
              QVariantMap options, const std::function<bool()>& stopping = {});
    // A token not used before by this program's requests and sessions.
    QString nextToken(const QString& stem);

    const QDBusConnection& bus() const { return m_bus; }

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

private:
    QString requestPath(const QString& token) const;
    void watchResponse(const QString& path);
    void unwatchResponse(const QString& path);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_answerTimeout;
    quint64 m_tokens = 0;
    QString m_waitingFor;
    std::optional<Reply> m_reply;
};

// An object path given as a D-Bus object path or as text.
QString objectPathOf(const QVariant& value);

}  // namespace velmorin::portal
