#include "engine/runcontrol.h"

namespace velmorin {

void RunControl::step() {
    Mode expected = Mode::Paused;
    if (!m_mode.compare_exchange_strong(expected, Mode::Stepping, std::memory_order_relaxed))
        pause();
}

RunRequest RunControl::pending() const {
    if (stopRequested())
        return RunRequest::Stop;
    return mode() == Mode::Paused ? RunRequest::Pause : RunRequest::None;
}

void RunControl::lineDone() {
    Mode expected = Mode::Stepping;
    m_mode.compare_exchange_strong(expected, Mode::Paused, std::memory_order_relaxed);
}

}  // namespace velmorin
