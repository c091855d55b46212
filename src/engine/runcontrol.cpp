#include "engine/runcontrol.h"

#include "platform/desktop.h"

namespace velmorin {

// Turns each request into flag and mode changes, and counts steps for lineDone() to spend.
// beginRun() resets pause and step state, and endRun() lets go of the run's held input before
// clearing the desktop pointer.
bool RunControl::request(ControlRequest request, LetGo when) {
    // Stored before the active check, so an end asked for between runs still ends the next run.
    if (request == ControlRequest::End)
        m_ending.store(true, std::memory_order_relaxed);
    if (!active())
        return false;
    switch (request) {
        case ControlRequest::Stop:
            m_stop.store(true, std::memory_order_relaxed);
            break;
        case ControlRequest::Pause:
            m_steps.store(0, std::memory_order_relaxed);
            m_mode.store(Mode::Paused, std::memory_order_relaxed);
            break;
        case ControlRequest::Resume:
            m_steps.store(0, std::memory_order_relaxed);
            m_mode.store(Mode::Running, std::memory_order_relaxed);
            break;
        case ControlRequest::TogglePause:
            // The recursive call passes the concrete Pause or Resume to the waker, with the
            // default LetGo.
            return this->request(mode() == Mode::Running ? ControlRequest::Pause
                                                         : ControlRequest::Resume);
        case ControlRequest::Step:
            step();
            break;
        case ControlRequest::End:
            break;
    }
    // Only a stop or an end lets go at once; a pause leaves keys held until the run ends.
    if (when == LetGo::Now && stopRequested())
        letGo();
    if (m_waker)
        m_waker(request);
    return true;
}

void RunControl::beginRun(Desktop& desktop) {
    m_desktop = &desktop;
    m_mode.store(Mode::Running, std::memory_order_relaxed);
    m_steps.store(0, std::memory_order_relaxed);
    m_active.store(true, std::memory_order_relaxed);
}

void RunControl::endRun() {
    // A run that ended between a press and its release must not leave a key or button down.
    letGo();
    m_desktop = nullptr;
    m_active.store(false, std::memory_order_relaxed);
    // Only the stop is cleared here; a stored end stays set for any later run.
    m_stop.store(false, std::memory_order_relaxed);
}

void RunControl::letGo() {
    if (m_desktop)
        m_desktop->releaseAll();
}

void RunControl::step() {
    // A going run is held first, as a pause would; a held or stepping one runs one line more.
    if (mode() == Mode::Running) {
        m_mode.store(Mode::Paused, std::memory_order_relaxed);
        return;
    }
    m_steps.fetch_add(1, std::memory_order_relaxed);
    m_mode.store(Mode::Stepping, std::memory_order_relaxed);
}

RunRequest RunControl::pending() const {
    if (stopRequested())
        return RunRequest::Stop;
    // A run that is Stepping reports None, so its waits go on.
    return mode() == Mode::Paused ? RunRequest::Pause : RunRequest::None;
}

void RunControl::lineDone() {
    if (mode() != Mode::Stepping)
        return;
    // fetch_sub returns the count before the decrement, so with 1 step left this line was the
    // last; storing 0 keeps the count from going negative.
    if (m_steps.fetch_sub(1, std::memory_order_relaxed) <= 1) {
        m_steps.store(0, std::memory_order_relaxed);
        m_mode.store(Mode::Paused, std::memory_order_relaxed);
    }
}

}  // namespace velmorin
