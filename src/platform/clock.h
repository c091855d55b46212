#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

class QObject;

namespace velmorin {

// Where everything that waits or paces itself reads the time: the run loop's poll gate, the
// waits, the splash. Tests hand in a ManualClock, so what depends on time runs without waiting
// for it.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~Clock() = default;

    // Time from a fixed point, never going back and never wrapping.
    virtual Duration now() const = 0;
    // Returns once `span` has passed. Blocks: only for the last moments of a wait, or where no
    // event loop runs.
    virtual void sleepFor(Duration span) = 0;
    // Calls `call` once, `delay` from now, from the event loop of `context`'s thread; not at all
    // when `context` is gone by then.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> call) = 0;
};

// The system's monotonic clock and Qt's precise timers.
class SteadyClock final : public Clock {
public:
    Duration now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
    void sleepFor(Duration span) override;
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> call) override;
};

// The real clock; it has no state, so the program, the runner and the benchmarks share it.
Clock& systemClock();

}  // namespace velmorin
