#include "platform/log/recordinguser.h"

#include "language/number.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace velmorin {

void RecordingUser::message(const QString& text) {
    m_sink.record(QStringLiteral("message: ") + escapeLineBreaks(text));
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
    if (m_waits == Waits::EventLoop) {
        m_eventLoop.waitMs(ms);
        return;
    }
    if (!(ms >= 0))
        return;
    // Strictly more than the request has passed when this returns. Requests beyond a few
    // years are cut there, far past any wait a task list could mean.
    using namespace std::chrono;
    const auto start = steady_clock::now();
    const auto limit = duration<double, std::milli>(std::min(ms, 1e11));
    std::this_thread::sleep_until(start + duration_cast<nanoseconds>(limit) + microseconds(1));
}

void RecordingUser::pumpEvents() {
    if (m_waits == Waits::EventLoop)
        m_eventLoop.pumpEvents();
}

void RecordingUser::endProgram() {
    m_sink.record(QStringLiteral("exit"));
}

}  // namespace velmorin
