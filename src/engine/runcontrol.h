#pragma once

#include "platform/userinteraction.h"

#include <atomic>

namespace velmorin {

// Stop, pause and step requests for a run, set from wherever they come (the menu, the stop key,
// the local socket, a signal handler) and looked at by the run loop and every wait. Only atomic
// stores happen here, so a signal handler may call requestStop().
class RunControl {
public:
    enum class Mode : quint8 {
        Running,
        Paused,    // the run holds before its next line
        Stepping,  // one line runs, then the run holds again
    };

    // Ends the run as soon as the loop or a wait looks: within the poll interval.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    void pause() { m_mode.store(Mode::Paused, std::memory_order_relaxed); }
    void resume() { m_mode.store(Mode::Running, std::memory_order_relaxed); }
    // While paused: lets exactly one line run. While running: pauses, like pause().
    void step();
    Mode mode() const { return m_mode.load(std::memory_order_relaxed); }

    // What a wait in progress should do about the requests now: go on, or return for the
    // loop to stop or hold.
    RunRequest pending() const;

    // The loop has run a line: a step ends here.
    void lineDone();

private:
    std::atomic<bool> m_stop{false};
    std::atomic<Mode> m_mode{Mode::Running};
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<Mode>::is_always_lock_free,
                  "a signal handler may only touch lock-free atomics");
};

}  // namespace velmorin
