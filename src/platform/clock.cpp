#include "platform/clock.h"

#include <QTimer>

#include <thread>

namespace velmorin {

void SteadyClock::sleepFor(Duration span) {
    std::this_thread::sleep_for(span);
}

void SteadyClock::callAfter(std::chrono::milliseconds delay, QObject* context,
                            std::function<void()> call) {
    // The default timer may fire a few percent early; a wait must never end before its time.
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(call));
}

Clock& systemClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace velmorin
