#pragma once

#include "platform/clock.h"

#include <QEventLoop>

#include <chrono>
#include <functional>
#include <optional>

namespace velmorin {

// How often a wait looks at its condition besides the moments something may have changed it.
struct WaitLooks {
    // Also asked this often: for a condition that changes with no event to tell (another
    // program's window, a time of stillness).
    std::optional<std::chrono::milliseconds> every;
    // The window events handled meanwhile; user input may be left for afterwards.
    QEventLoop::ProcessEventsFlags events = QEventLoop::AllEvents;
};

// Returns true as soon as `done` says true, false once `limit` has passed on `clock` without it.
// The wait runs in the event loop, so the windows stay live and run requests arrive, and `done`
// is asked before it sleeps and after every batch of events the loop handles (a request, a
// reply, a window's news), after a signal that ends the process, and every `looks.every`: what
// an event changes ends the wait at once. The last moments are slept, so the limit is kept
// exactly. Without an event loop (a runner without the toolkit) it sleeps in slices of
// `looks.every`, or of EventLoopWait::kLookInterval. Limits beyond a few years are not meant.
bool waitUntil(const std::function<bool()>& done, Clock::Duration limit,
               Clock& clock = systemClock(), const WaitLooks& looks = {});

// A run's waits, in the Qt event loop (see waitUntil): the windows stay live while a run waits,
// and the processor sleeps until a timer or an event wakes it.
class EventLoopWait {
public:
    explicit EventLoopWait(Clock& clock = systemClock()) : m_clock(&clock) {}

    // Returns once strictly more than `ms` milliseconds have passed, or when interrupt() is
    // called (the program is ending), or once `cut` says true: it is asked whenever an event
    // was handled, a signal arrived or wake() was called. A negative request returns at once.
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

    // How often a wait with no event loop looks at its condition: far inside the time a stop
    // may take, far above what a look costs.
    static constexpr std::chrono::milliseconds kLookInterval{10};

private:
    Clock* m_clock;
    bool m_interrupted = false;
};

}  // namespace velmorin
