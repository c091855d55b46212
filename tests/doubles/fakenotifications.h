#pragma once

#include "platform/notifications.h"

#include <QStringList>

namespace velmorin::testing {

// Stands in for the desktop's notifications: each one recorded as "SUMMARY | BODY".
class FakeNotifications final : public Notifications {
public:
    void notify(const QString& summary, const QString& body) override {
        shown.append(summary + QStringLiteral(" | ") + body);
    }
    QStringList shown;
};

}  // namespace velmorin::testing
