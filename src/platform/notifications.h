#pragma once

#include <QString>

namespace velmorin {

// Desktop notifications: a short text shown beside the user's work, taking no focus. Where the
// desktop shows none, nothing else breaks.
class Notifications {
public:
    virtual ~Notifications() = default;
    // Shows SUMMARY over BODY, both plain text, and returns at once, whatever the desktop answers.
    virtual void notify(const QString& summary, const QString& body) = 0;
};

}  // namespace velmorin
