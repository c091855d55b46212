#pragma once

#include "platform/clock.h"

#include <functional>

class QEventLoop;

namespace velmorin {

// Waits in the Qt event loop: the windows stay live while a run waits, and the processor
// sleeps until a timer or an event wakes it.
class EventLoopWait {
public:
    explicit EventLoopWait(Clock& clock = systemClock()) : m_clock(&clock) {}

    // Returns once strictly more than `ms` milliseconds have passed, or when interrupt() is
    // called (the program is ending), or once `cut` says true: it is asked at least every
    // kLookInterval and whenever wake() is called. A negative request returns at once.
    void waitMs(double ms, const std::function<bool()>& cut = {});
    // Has the wait in progress look at its `cut` now.
    void wake();
    // Handles the window events that are pending and returns.
    void pumpEvents();
    // Ends a wait that is in progress and every later one.
    void interrupt();
    bool interrupted() const { return m_interrupted; }
    // Waits may happen again (a new run).
    void reset() { m_interrupted = false; }

    // Far inside the time a stop may take, far above what a timer costs.
    static constexpr std::chrono::milliseconds kLookInterval{10};

private:
    Clock* m_clock;
    bool m_interrupted = false;
    QEventLoop* m_loop = nullptr;
};

}  // namespace velmorin
