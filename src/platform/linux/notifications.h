#pragma once

#include "platform/notifications.h"

#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

class QDBusConnection;
class QObject;

namespace velmorin {

// Notifications through the desktop's notification server (org.freedesktop.Notifications) on
// the session bus, under the program's name. No call waits for its answer. Without a bus or a
// server the notifications are dropped, and that is said once on ERR.
class DesktopNotifications final : public Notifications {
public:
    explicit DesktopNotifications(std::FILE* err = stderr);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void notify(const QString& summary, const QString& body) override;

private:
    struct Text {
        QString summary;
        QString body;
    };
    bool connectOnce();
    void askCapabilities();
    void send(const Text& text);
    void sayOnce(const QString& why);

    std::FILE* m_err;
    // Made at the first notification: a program that never notifies never touches the bus.
    std::unique_ptr<QDBusConnection> m_bus;
    // Answers arriving after this object is gone go nowhere.
    std::unique_ptr<QObject> m_context;
    // Whether the server reads markup in the body, once it has said; the texts wait meanwhile.
    std::optional<bool> m_markup;
    QList<Text> m_waiting;
    bool m_said = false;
};

}  // namespace velmorin
