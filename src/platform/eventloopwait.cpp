#include "platform/eventloopwait.h"

#include "platform/linux/endsignals.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace velmorin {

namespace {

// How much of a wait is slept rather than spent in the event loop: below a timer's grain.
constexpr Clock::Duration kSleepTail = std::chrono::milliseconds(2);

// A signal's handler only stores a flag and writes a byte to the signals' pipe: a wait watches
// the pipe to look at its condition then. It watches a copy of the pipe's end, so that the
// program's own watcher of the pipe keeps its place, and looks once: the byte may stay unread.
class SignalWake {
public:
    SignalWake() {
        const int pipe = EndSignals::wakeDescriptor();
        m_fd = pipe >= 0 ? fcntl(pipe, F_DUPFD_CLOEXEC, 0) : -1;
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [notifier = m_notifier.get()] { notifier->setEnabled(false); });
    }
    ~SignalWake() {
        m_notifier.reset();
        if (m_fd >= 0)
            close(m_fd);
    }
    SignalWake(const SignalWake&) = delete;
    SignalWake& operator=(const SignalWake&) = delete;

private:
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace

bool waitUntil(const std::function<bool()>& done, Clock::Duration limit, Clock& clock,
               const WaitLooks& looks) {
    const Clock::Duration deadline = clock.now() + limit;
    const bool eventLoop = QAbstractEventDispatcher::instance() != nullptr;
    // The wait's timers and watchers go with it.
    QObject timers;
    std::optional<SignalWake> signalWake;
    bool timerPending = false;
    for (;;) {
        if (done())
            return true;
        const Clock::Duration left = deadline - clock.now();
        if (left <= Clock::Duration::zero())
            return false;
        if (!eventLoop || left <= kSleepTail) {
            // With an event loop only the last moment is slept, exactly: no event waits that
            // long unnoticed. Without one the wait sleeps in slices, looking between them.
            const Clock::Duration slice =
                eventLoop ? left
                          : std::min<Clock::Duration>(
                                left, looks.every.value_or(EventLoopWait::kLookInterval));
            clock.sleepFor(slice);
            continue;
        }
        if (!signalWake)
            signalWake.emplace();
        if (!timerPending) {
            // Until shortly before the deadline, or the next look. Timers fire in whole
            // milliseconds, often a little late.
            auto timer = std::chrono::duration_cast<std::chrono::milliseconds>(left - kSleepTail) +
                         std::chrono::milliseconds(1);
            if (looks.every)
                timer = std::min(timer, *looks.every);
            timerPending = true;
            clock.callAfter(timer, &timers, [&timerPending] { timerPending = false; });
        }
        // Returns once it has handled what came: a timer, a request, a reply, a window's news.
        QCoreApplication::processEvents(looks.events | QEventLoop::WaitForMoreEvents);
    }
}

void EventLoopWait::waitMs(double ms, const std::function<bool()>& cut) {
    if (!(ms >= 0) || m_interrupted)
        return;
    using namespace std::chrono;
    // Strictly more than the request: the limit is a nanosecond past it. Requests beyond a few
    // years are cut there, far past any wait a task list could mean.
    const Clock::Duration limit =
        duration_cast<nanoseconds>(duration<double, std::milli>(std::min(ms, 1e11))) +
        nanoseconds(1);
    waitUntil([this, &cut] { return m_interrupted || (cut && cut()); }, limit, *m_clock);
}

void EventLoopWait::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void EventLoopWait::wake() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void EventLoopWait::interrupt() {
    m_interrupted = true;
    wake();
}

}  // namespace velmorin
