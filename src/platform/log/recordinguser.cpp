#include "platform/log/recordinguser.h"

#include "language/number.h"

#include <algorithm>
#include <chrono>

namespace velmorin {

void RecordingUser::message(const QString& text) {
    m_sink.record(QStringLiteral("message: ") + escapeForRecord(text));
}

bool RecordingUser::question(const QString&) {
    return true;
}

void RecordingUser::beep() {
    m_sink.record(QStringLiteral("beep"));
}

void RecordingUser::waitMs(double ms) {
    if (m_waits == Waits::Instant) {
        m_sink.record(QStringLiteral("wait ") + numberText(ms));
        return;
    }
    const auto requested = [this] { return pendingRequest() != RunRequest::None; };
    if (m_waits == Waits::EventLoop) {
        m_eventLoop.waitMs(ms, requested);
        return;
    }
    if (!(ms >= 0))
        return;
    // Strictly more than the request has passed when this returns. Requests beyond a few
    // years are cut there, far past any wait a task list could mean.
    using namespace std::chrono;
    const Clock::Duration start = m_clock.now();
    const auto limit = duration_cast<nanoseconds>(duration<double, std::milli>(std::min(ms, 1e11)));
    // Slept in slices, so a stop (a signal) is seen within one.
    for (Clock::Duration elapsed{0}; elapsed <= limit && !requested();
         elapsed = m_clock.now() - start)
        m_clock.sleepFor(std::min<Clock::Duration>(limit - elapsed + microseconds(1),
                                                   EventLoopWait::kLookInterval));
}

void RecordingUser::pumpEvents() {
    if (m_waits == Waits::EventLoop)
        m_eventLoop.pumpEvents();
}

void RecordingUser::endProgram() {
    m_sink.record(QStringLiteral("exit"));
}

}  // namespace velmorin
