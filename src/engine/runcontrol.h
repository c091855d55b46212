#pragma once

#include "platform/controlrequest.h"
#include "platform/userinteraction.h"

#include <atomic>
#include <functional>

namespace velmorin {

class Desktop;

// Stop, pause and step requests for the runs of one program, and the program's end. Every
// request, wherever it comes from (the menu, the stop key, another process, a signal, Fin),
// arrives through request(), which stores it where the run loop and every wait look and then
// wakes the one registered waker. What a run holds down is let go of here and nowhere else: at
// the run's end, or at once for a request that cannot wait for the loop. Lives as long as the
// program; runs begin and end on it. Called on the thread that runs; a signal handler only
// stores to the flags below.
class RunControl {
public:
    enum class Mode : quint8 {
        Running,
        Paused,    // the run holds before its next line
        Stepping,  // lines run until the steps asked for are done, then the run holds again
    };
    // When the keys and buttons a run holds are let go of after a stop or the program's end.
    enum class LetGo : quint8 {
        AtRunEnd,  // when the loop has ended the run
        Now,       // before request() returns: the stop key's press, while the keyboard is frozen
                   // for it, so the releases reach the window in front before the key's own
    };

    // Called after a request was stored, on the thread that asked; it wakes a wait in progress.
    using Waker = std::function<void(ControlRequest)>;
    void setWaker(Waker waker) { m_waker = std::move(waker); }

    // Stores the request and wakes the waker. Whether a run took it: false while none runs.
    // The program's end is stored even then, so a run about to begin ends at once.
    bool request(ControlRequest request, LetGo when = LetGo::AtRunEnd);

    // A run starts on DESKTOP and ends. A pause or step left from an earlier run is forgotten;
    // a stop is forgotten when the run it stopped ends, so one stored by a signal before the run
    // began still stops it. The end lets go of everything the run still holds.
    void beginRun(Desktop& desktop);
    void endRun();
    bool active() const { return m_active.load(std::memory_order_relaxed); }

    // A signal handler may only store to a lock-free atomic: these are what it stores to, and
    // the request itself follows from the event loop. A stop, for a program that reports it and
    // goes on (the runner) ...
    std::atomic<bool>& stopFlag() { return m_stop; }
    // ... or the program's end, for one that ends without a word (the editor).
    std::atomic<bool>& endFlag() { return m_ending; }

    bool stopRequested() const {
        return m_stop.load(std::memory_order_relaxed) || m_ending.load(std::memory_order_relaxed);
    }
    bool endRequested() const { return m_ending.load(std::memory_order_relaxed); }
    Mode mode() const { return m_mode.load(std::memory_order_relaxed); }

    // What a wait in progress should do about the requests now: go on, or return for the
    // loop to stop or hold.
    RunRequest pending() const;

    // The loop has run a line: a step ends here.
    void lineDone();

private:
    void step();
    void letGo();

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ending{false};
    std::atomic<bool> m_active{false};
    std::atomic<Mode> m_mode{Mode::Running};
    // Lines still to run before a step holds again: each press of 1行実行 adds one.
    std::atomic<int> m_steps{0};
    // The desktop of the run going, whose held keys and buttons are let go of.
    Desktop* m_desktop = nullptr;
    Waker m_waker;
    static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<Mode>::is_always_lock_free,
                  "a signal handler may only touch lock-free atomics");
};

}  // namespace velmorin
