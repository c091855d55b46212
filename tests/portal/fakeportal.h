#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <memory>

// A stand-in for the desktop portal: org.freedesktop.portal.Desktop on a bus the test started,
// answering RemoteDesktop and ScreenCast requests as a script says and recording every call as
// one readable line. It answers from a thread of its own, so the program under test may block
// on its calls.
class FakePortal final : public QDBusVirtualObject {
public:
    enum class StartAnswer : quint8 { Grant, Cancel, Refuse, Silent };

    struct Script {
        StartAnswer start = StartAnswer::Grant;
        uint version = 2;
        uint devices = 3;         // what a grant gives: 1 keyboard, 2 pointer
        int refuseInputFrom = 0;  // the n-th input call (from 1) and every later one fail
    };

    // Registers the portal on the bus at `address`.
    FakePortal(const QString& address, Script script);
    ~FakePortal() override;

    QStringList calls() const;
    // While held, input calls are taken (and recorded) but not answered; letting go answers them.
    void holdInputAnswers(bool hold);
    // The desktop ends the current session, as when its user stops the sharing.
    void closeSessionFromDesktop();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString describe(const QDBusMessage& message) const;
    void answer(const QDBusMessage& message, const QDBusConnection& connection, uint response,
                const QVariantMap& results);

    Script m_script;
    QString m_connectionName;
    QThread m_thread;
    mutable QMutex m_mutex;
    QStringList m_calls;
    QString m_session;
    int m_starts = 0;
    bool m_persistAsked = false;
    int m_inputCalls = 0;
    bool m_holdInput = false;
    QList<QDBusMessage> m_heldInput;
};
