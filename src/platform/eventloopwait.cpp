#include "platform/eventloopwait.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>

namespace velmorin {

namespace {

// How much of a wait is slept rather than spent in the event loop: below a timer's grain.
constexpr qint64 kSleepTailNs = 2'000'000;

}  // namespace

void EventLoopWait::waitMs(double ms, const std::function<bool()>& cut) {
    if (!(ms >= 0) || m_interrupted)
        return;
    const Clock::Duration start = m_clock->now();
    // Requests beyond a few years are cut there, far past any wait a task list could mean.
    const qint64 limitNs = static_cast<qint64>(std::min(ms, 1e11) * 1e6);

    QEventLoop loop;
    m_loop = &loop;
    for (;;) {
        const qint64 elapsed = (m_clock->now() - start).count();
        if (elapsed > limitNs || m_interrupted || (cut && cut()))
            break;
        const qint64 remainingNs = limitNs - elapsed + 1;
        if (remainingNs > kSleepTailNs) {
            // The event loop until shortly before the deadline: the windows stay live and the
            // processor sleeps. Timers fire in whole milliseconds, often a little late.
            qint64 timerMs = (remainingNs - kSleepTailNs) / 1'000'000 + 1;
            timerMs = std::min<qint64>(timerMs, cut ? kLookInterval.count() : 24 * 3600 * 1000);
            m_clock->callAfter(std::chrono::milliseconds(timerMs), &loop, [&loop] { loop.quit(); });
            loop.exec();
        } else {
            // The last moment is slept exactly; no event waits that long unnoticed.
            m_clock->sleepFor(std::chrono::nanoseconds(remainingNs));
        }
    }
    m_loop = nullptr;
}

void EventLoopWait::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void EventLoopWait::wake() {
    if (m_loop)
        m_loop->quit();
}

void EventLoopWait::interrupt() {
    m_interrupted = true;
    if (m_loop)
        m_loop->quit();
}

}  // namespace velmorin
