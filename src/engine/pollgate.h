#pragma once

#include "engine/executors.h"
#include "platform/clock.h"

#include <algorithm>

namespace velmorin {

// Tells the run loop, after each line, whether its poll interval has passed. Reading the clock
// costs about as much as a short line, so lines that only compute are counted and the clock is
// read once every `stride` of them, a number calibrated on the pace of the last lines so that
// reads come about kReadsPerInterval times an interval: a poll is late by at most that share of
// the interval. A line that may have taken time (a wait, the desktop) is always followed by a
// read, so its poll follows right after it.
class PollGate {
public:
    static constexpr qint64 kReadsPerInterval = 8;
    // Enough for a reading to cost a fraction of a percent of the shortest lines, few enough
    // that lines which suddenly grow slow (strings grown long) hold up the yield only briefly.
    static constexpr qint64 kMaxStride = 256;

    PollGate(Clock& clock, Clock::Duration interval)
        : m_clock(clock),
          m_interval(interval),
          m_readSpacing(std::max<Clock::Duration::rep>(interval.count() / kReadsPerInterval, 1)),
          m_lastRead(clock.now()),
          m_next(m_lastRead + interval) {}

    bool passedAfter(LinePace pace) {
        if (++m_lines < m_stride && pace == LinePace::Computes)
            return false;
        const Clock::Duration now = m_clock.now();
        calibrate(now - m_lastRead);
        m_lastRead = now;
        if (now < m_next)
            return false;
        m_next = now + m_interval;
        return true;
    }

private:
    // The lines that would have filled the read spacing at the pace of the last ones; at most
    // twice as many as last time, so one fast stretch cannot set a long stride.
    void calibrate(Clock::Duration spent) {
        qint64 fit = 2 * m_stride;
        if (spent.count() > 0)
            fit = std::min(fit, m_lines * m_readSpacing / spent.count());
        m_stride = std::clamp<qint64>(fit, 1, kMaxStride);
        m_lines = 0;
    }

    Clock& m_clock;
    const Clock::Duration m_interval;
    const Clock::Duration::rep m_readSpacing;
    Clock::Duration m_lastRead;
    Clock::Duration m_next;
    qint64 m_stride = 1;
    qint64 m_lines = 0;
};

}  // namespace velmorin
