#pragma once

#include "platform/portal/portalrequest.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QDBusMessage;

namespace velmorin::portal {

// One screen the session may point at: its PipeWire node and where it lies in the desktop's
// coordinates (an empty area when the desktop does not say).
struct Stream {
    quint32 node = 0;
    QRect area;
};

enum class KeyState : quint8 { Released = 0, Pressed = 1 };

// Where the permission a portal hands out for later starts is kept: a secret of the user's, read
// and written only here.
struct TokenStore {
    std::function<QString()> load;
    std::function<void(const QString&)> save;
};
// The program's own settings file.
TokenStore settingsTokenStore();

// A remote-desktop session of the desktop portal (org.freedesktop.portal.RemoteDesktop, with
// ScreenCast sources for absolute pointer positions), spoken over QtDBus. The object lives as
// long as the program, and so does the session it opens: the desktop asks its user once.
class Session final : public QObject {
    Q_OBJECT

public:
    struct Problem {
        Answer answer = Answer::CallFailed;
        QString detail;  // the D-Bus error text of a failed call
    };

    Session(const QDBusConnection& bus, std::chrono::milliseconds answerTimeout,
            TokenStore tokens = {});
    ~Session() override;

    // Creates a session, selects keyboard, pointer and every monitor, and starts it; the desktop
    // asks its user here, and this returns once the user answered (the event loop runs while it
    // waits), or as soon as `stopping` says true: then the question is closed, unanswered.
    // `parentWindow` names the window the desktop's question belongs to ("x11:…"), or is empty.
    // Where the portal can keep the permission, its token goes to the store and the next open
    // hands it back, so the desktop need not ask again. Nothing on success.
    std::optional<Problem> open(const QString& parentWindow = {},
                                const std::function<bool()>& stopping = {});
    // Ends the session, if one is open.
    void close();

    bool started() const { return m_started; }
    // True once the desktop ended the session on its own (its user stopped the sharing).
    bool closedByDesktop() const { return m_closedByDesktop; }
    const QList<Stream>& streams() const { return m_streams; }

    // Input for the started session. Each goes out without waiting for the portal's answer: one
    // connection's messages arrive in order, and a round trip per key would cost a millisecond.
    // The first refusal among the answers that have come is returned (nothing when none was
    // refused); settle() waits for the rest.
    std::optional<Problem> pointerMotionAbsolute(quint32 stream, double x, double y);
    std::optional<Problem> pointerButton(qint32 evdevButton, KeyState state);
    std::optional<Problem> keyboardKeysym(quint32 keysym, KeyState state);
    // Waits for the answers to all input sent; the first refusal among them, if any.
    std::optional<Problem> settle();
    // Whether input was sent whose answer has not been looked at.
    bool sending() const { return !m_inFlight.empty(); }

private Q_SLOTS:
    void onSessionClosed(const QVariantMap& details);

private:
    using Reply = Requests::Reply;

    std::optional<Problem> notify(const QString& method, QVariantList arguments);
    enum class Answers : quint8 { Come, All };
    std::optional<Problem> takeAnswers(Answers which);
    std::optional<Problem> takeOldestAnswer();
    uint remoteDesktopVersion();

    QDBusConnection m_bus;
    Requests m_requests;
    TokenStore m_store;
    QString m_session;
    QList<Stream> m_streams;
    bool m_started = false;
    bool m_closedByDesktop = false;
    // Input sent whose answer has not been looked at yet, oldest first.
    std::deque<QDBusPendingCall> m_inFlight;
};

}  // namespace velmorin::portal
