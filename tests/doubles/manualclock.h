#pragma once

#include "platform/clock.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace velmorin {

// A clock that moves only when told: a test advances it and sees at once what came due.
class ManualClock final : public Clock {
public:
    Duration now() const override { return m_now; }
    // Sleeping is what moves the time on for whoever sleeps.
    void sleepFor(Duration span) override { advance(span); }
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> call) override {
        m_pending.push_back({m_now + delay, m_nextOrder++, context, std::move(call)});
    }

    // Moves the time on by `span`, calling what comes due on the way in the order of its time.
    void advance(Duration span) {
        const Duration until = m_now + span;
        for (;;) {
            const auto due = std::min_element(
                m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            if (due == m_pending.end() || due->due > until)
                break;
            const Pending next = *due;
            m_pending.erase(due);
            m_now = next.due;
            if (next.context)
                next.call();
        }
        m_now = until;
    }

private:
    struct Pending {
        Duration due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> call;
    };

    Duration m_now{0};
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};

}  // namespace velmorin
