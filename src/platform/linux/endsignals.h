#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QSocketNotifier;

namespace velmorin {

// SIGTERM, SIGINT and SIGHUP — a kill, Ctrl+C, a logout or a closed terminal. The handler does
// two things only: it stores true to the flag it was given (the run loop looks at that flag
// before every line, so nothing more is typed or clicked once the signal has landed) and it
// writes a byte to a pipe, which reaches the callback given to deliverTo() on the event loop of
// the thread that gave it. A second signal, of whatever kind, changes nothing: releasing what the
// run holds always comes before the end. One per process.
class EndSignals final {
public:
    // With `exitWithin`, the process is gone that long after the first signal whatever its
    // threads are doing, with the status a shell gives a program the signal ended (128 + the
    // signal): a thread of its own waits for the signal, so a main thread that is busy or
    // blocked cannot hold the end up. The orderly end has that long to finish first.
    explicit EndSignals(std::atomic<bool>& flag,
                        std::optional<std::chrono::milliseconds> exitWithin = std::nullopt);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Hands each signal, the one that came before too, to RECEIVED on this thread's event loop,
    // which must exist by now; the handler may have been in place long before.
    void deliverTo(std::function<void(int signal)> received);

    // The first signal that arrived, 0 while none has.
    static int first();
    // Readable once a signal has arrived, for a wait outside any event loop.
    static int wakeDescriptor();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::thread m_watchdog;
};

}  // namespace velmorin
