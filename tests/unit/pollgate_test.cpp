// The run loop's poll gate on a clock that moves only when told: how late a poll may come at
// each pace of lines, and that a line which reaches out is always followed by a look.

#include "engine/pollgate.h"
#include "doubles/manualclock.h"

#include <gtest/gtest.h>

using namespace velmorin;
using namespace std::chrono_literals;

namespace {

// Counts the readings, so a test sees how often the gate looks.
class CountingClock final : public Clock {
public:
    Duration now() const override {
        ++reads;
        return clock.now();
    }
    void sleepFor(Duration span) override { clock.advance(span); }
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> call) override {
        clock.callAfter(delay, context, std::move(call));
    }
    ManualClock clock;
    mutable int reads = 0;
};

constexpr Clock::Duration kInterval = 500us;

// Lines of a steady pace: the first poll comes once the interval has passed, at most an eighth
// of it late, and the readings stay few even when lines take no time at all.
TEST(PollGate, APollIsLateByAtMostAnEighthOfTheInterval) {
    const Clock::Duration paces[] = {0ns, 30ns, 1us, 20us, 400us, 5ms};
    for (const Clock::Duration pace : paces) {
        CountingClock clock;
        PollGate gate(clock, kInterval);
        int polls = 0;
        const int lines = 100000;
        Clock::Duration firstPoll{-1};
        for (int i = 0; i < lines && polls < 3; ++i) {
            clock.clock.advance(pace);
            if (gate.passedAfter(LinePace::Computes) && ++polls == 1)
                firstPoll = clock.clock.now();
        }
        if (pace == 0ns) {
            EXPECT_EQ(polls, 0);
            EXPECT_LE(clock.reads, lines / PollGate::kMaxStride + 16);
            continue;
        }
        EXPECT_GE(firstPoll, kInterval) << pace.count();
        EXPECT_LE(firstPoll, kInterval + kInterval / PollGate::kReadsPerInterval + 2 * pace)
            << pace.count();
    }
}

// Lines that grow slow after a fast stretch hold the poll up only for the lines of one stride.
TEST(PollGate, LinesThatTurnSlowAreCaughtWithinOneStride) {
    ManualClock clock;
    PollGate gate(clock, kInterval);
    for (int i = 0; i < 10000; ++i)
        gate.passedAfter(LinePace::Computes);  // no time passes: the stride grows to its most
    int lines = 0;
    do {
        clock.advance(100us);
        ++lines;
    } while (!gate.passedAfter(LinePace::Computes));
    EXPECT_LE(lines, PollGate::kMaxStride);
    // Caught up: the next poll is on time again.
    lines = 0;
    do {
        clock.advance(100us);
        ++lines;
    } while (!gate.passedAfter(LinePace::Computes));
    EXPECT_LE(lines, 6);
}

// A line that waits or asks the desktop may have taken any time: the gate looks right after it.
TEST(PollGate, ALineThatReachesOutIsFollowedByALook) {
    ManualClock clock;
    PollGate gate(clock, kInterval);
    for (int i = 0; i < 10000; ++i)
        EXPECT_FALSE(gate.passedAfter(LinePace::Computes));
    clock.advance(1s);
    EXPECT_TRUE(gate.passedAfter(LinePace::ReachesOut));
}

}  // namespace
