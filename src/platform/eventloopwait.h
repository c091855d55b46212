#pragma once

#include "platform/clock.h"

class QEventLoop;

namespace velmorin {

// Waits in the Qt event loop: the windows stay live while a run waits, and the processor
// sleeps until a timer or an event wakes it.
class EventLoopWait {
public:
    explicit EventLoopWait(Clock& clock = systemClock()) : m_clock(&clock) {}

    // Returns once strictly more than `ms` milliseconds have passed, or when interrupt() is
    // called (the program is ending). A negative request returns at once.
    void waitMs(double ms);
    // Handles the window events that are pending and returns.
    void pumpEvents();
    // Ends a wait that is in progress and every later one.
    void interrupt();
    bool interrupted() const { return m_interrupted; }
    // Waits may happen again (a new run).
    void reset() { m_interrupted = false; }

private:
    Clock* m_clock;
    bool m_interrupted = false;
    QEventLoop* m_loop = nullptr;
};

}  // namespace velmorin
