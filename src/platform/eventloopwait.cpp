#include "platform/eventloopwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velmorin {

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
        // A timer fires in whole milliseconds and may fire a little early; the loop checks
        // the clock again and waits on for the rest.
        const qint64 remainingMs = (limitNs - elapsed) / 1'000'000 + 1;
        timer.start(static_cast<int>(std::min<qint64>(remainingMs, 24 * 3600 * 1000)));
        loop.exec();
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
