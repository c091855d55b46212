#include "engine/runcontext.h"

#include <algorithm>
#include <chrono>

namespace velmorin {

namespace {

quint64 clockNanoseconds() {
    using namespace std::chrono;
    return static_cast<quint64>(
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

// splitmix64: small, fast and uniform enough for 15 bits.
quint64 nextRandom(quint64& state) {
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

RunContext::RunContext(TaskSource& tasks_, VariableTable& vars_, KeepStore& keep_,
                       Desktop& desktop_, Machine& machine_, UserInteraction& ui_,
                       RunControl& control_, Clock& clock_)
    : tasks(tasks_),
      vars(vars_),
      keep(keep_),
      desktop(desktop_),
      machine(machine_),
      ui(ui_),
      control(control_),
      clock(clock_),
      lines(tasks_),
      m_randomState(clockNanoseconds()) {}

void RunContext::Wait_Ms(double ms, OnPause onPause) {
    Clock::Duration start = clock.now();
    const auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(clock.now() - start).count();
    };
    // The input sent before the wait has been taken by its end: the time the desktop takes to
    // answer is part of the wait.
    ui.waitMs(desktop.settle() ? std::max(0.0, ms - elapsedMs()) : ms);
    double left = ms;
    while (onPause == OnPause::WaitOutTheRest && control.mode() == RunControl::Mode::Paused &&
           !stopping()) {
        left -= elapsedMs();
        if (left < 0 || !holdWhilePaused())
            return;
        start = clock.now();
        ui.waitMs(left);
    }
}

bool RunContext::holdWhilePaused() {
    if (control.mode() != RunControl::Mode::Paused || stopping())
        return !stopping();
    // While held, what ends a wait is the pause ending, not the pause itself.
    ui.watchRequests([this] {
        if (control.stopRequested())
            return RunRequest::Stop;
        return control.mode() == RunControl::Mode::Paused ? RunRequest::None : RunRequest::Resume;
    });
    while (control.mode() == RunControl::Mode::Paused && !stopping())
        ui.waitMs(kHoldSliceMs);
    watchRequests();
    return !stopping();
}

void RunContext::watchRequests() {
    ui.watchRequests([this] { return control.pending(); });
}

double RunContext::reseededRandom() {
    // Mixing the clock in keeps the sequence fresh on every Var line without two lines in the
    // same clock tick getting the same value, which a plain reseed would give.
    m_randomState ^= clockNanoseconds();
    return static_cast<double>(nextRandom(m_randomState) >> 11) * 0x1.0p-53;
}

}  // namespace velmorin
