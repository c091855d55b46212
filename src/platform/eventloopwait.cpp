#include "platform/eventloopwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmorin {

namespace {

// How much of a wait is slept rather than spent in the event loop: below a timer's grain.
constexpr qint64 kSleepTailNs = 2'000'000;

}  // namespace

void EventLoopWait::waitMs(double ms) {
    if (!(ms >= 0) || m_interrupted)
        return;
    QElapsedTimer clock;
    clock.start();
    // Requests beyond a few years are cut there, far past any wait a task list could mean.
    const qint64 limitNs = static_cast<qint64>(std::min(ms, 1e11) * 1e6);

    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_loop = &loop;
    for (;;) {
        const qint64 elapsed = clock.nsecsElapsed();
        if (elapsed > limitNs || m_interrupted)
            break;
        const qint64 remainingNs = limitNs - elapsed + 1;
        if (remainingNs > kSleepTailNs) {
            // The event loop until shortly before the deadline: the windows stay live and the
            // processor sleeps. Timers fire in whole milliseconds, often a little late.
            const qint64 timerMs = (remainingNs - kSleepTailNs) / 1'000'000 + 1;
            timer.start(static_cast<int>(std::min<qint64>(timerMs, 24 * 3600 * 1000)));
            loop.exec();
        } else {
            // The last moment is slept exactly; no event waits that long unnoticed.
            std::this_thread::sleep_for(std::chrono::nanoseconds(remainingNs));
        }
    }
    m_loop = nullptr;
}

void EventLoopWait::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void EventLoopWait::interrupt() {
    m_interrupted = true;
    if (m_loop)
        m_loop->quit();
}

}  // namespace velmorin
