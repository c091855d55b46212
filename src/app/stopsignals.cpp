#include "app/stopsignals.h"

#include "engine/runcontrol.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace velmorin {

namespace {

std::atomic<RunControl*> g_control{nullptr};
std::atomic<int> g_signal{0};
static_assert(std::atomic<RunControl*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Only atomics and _exit: nothing else is safe in a signal handler.
void onSignal(int signal) {
    int none = 0;
    if (!g_signal.compare_exchange_strong(none, signal)) {
        // Asked twice: whoever asks again wants out now, stores or not.
        _exit(128 + signal);
    }
    if (RunControl* control = g_control.load())
        control->requestStop();
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a blocking read or sleep returns early, which the run's waits
    // tolerate; with it the stop would still be seen within a wait's slice.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals(RunControl& control) {
    g_control.store(&control);
    handle(SIGINT, onSignal);
    handle(SIGTERM, onSignal);
    // A signal that came before the run could take it.
    if (g_signal.load() != 0)
        control.requestStop();
}

StopSignals::~StopSignals() {
    g_control.store(nullptr);
}

int StopSignals::received() {
    return g_signal.load();
}

}  // namespace velmorin
