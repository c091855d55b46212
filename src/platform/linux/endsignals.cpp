#include "platform/linux/endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace velmorin {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<std::atomic<bool>*> g_flag{nullptr};
std::atomic<int> g_first{0};
int g_pipe[2] = {-1, -1};
// The watchdog's own pipe, so that it never takes a byte meant for the event loop or for
// wakeDescriptor()'s reader. Made once and never closed: the handler may be writing to it.
int g_watchPipe[2] = {-1, -1};
std::atomic<int> g_watchWrite{-1};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// A store and a write: nothing else is safe here.
void onSignal(int signal) {
    const int saved = errno;
    if (std::atomic<bool>* flag = g_flag.load())
        flag->store(true);
    int none = 0;
    g_first.compare_exchange_strong(none, signal);
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    if (const int watch = g_watchWrite.load(); watch >= 0) {
        [[maybe_unused]] const ssize_t woken = write(watch, &byte, 1);
    }
    errno = saved;
}

// Waits, off the main thread, for a signal (or for the object to go without one), then gives the
// orderly end its time and ends the process itself.
void watch(std::chrono::milliseconds grace) {
    // The handler runs on the threads that were there before: their waits see the signal as
    // they always have.
    sigset_t ours;
    sigemptyset(&ours);
    for (const int signal : kSignals)
        sigaddset(&ours, signal);
    pthread_sigmask(SIG_BLOCK, &ours, nullptr);
    pollfd woken{.fd = g_watchPipe[0], .events = POLLIN, .revents = 0};
    while (poll(&woken, 1, -1) < 0 && errno == EINTR) {
    }
    const int signal = g_first.load();
    if (signal == 0)
        return;
    std::this_thread::sleep_for(grace);
    _exit(128 + signal);
}

void drain(int fd) {
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

EndSignals::EndSignals(std::atomic<bool>& flag,
                       std::optional<std::chrono::milliseconds> exitWithin) {
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    g_flag.store(&flag);
    if (exitWithin && g_watchPipe[0] < 0 && pipe2(g_watchPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_watchPipe[0] = g_watchPipe[1] = -1;
    if (exitWithin && g_watchPipe[0] >= 0) {
        drain(g_watchPipe[0]);
        g_watchWrite.store(g_watchPipe[1]);
        m_watchdog = std::thread(watch, *exitWithin);
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    // While the handler runs, the other two wait: the flag and the pipe are written once each.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    // Interrupted waits are restarted; they look at the flag within their slice anyway.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
    // A signal that came before this object did is acted on now.
    if (g_first.load() != 0) {
        flag.store(true);
        const char byte = static_cast<char>(g_first.load());
        [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
        if (m_watchdog.joinable()) {
            [[maybe_unused]] const ssize_t woken = write(g_watchPipe[1], &byte, 1);
        }
    }
}

void EndSignals::deliverTo(std::function<void(int)> received) {
    if (g_pipe[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                     [received = std::move(received)] {
                         drain(g_pipe[0]);
                         received(g_first.load());
                     });
}

EndSignals::~EndSignals() {
    g_flag.store(nullptr);
    m_notifier.reset();
    if (m_watchdog.joinable() && g_first.load() != 0) {
        // The process is ending over the signal: the watchdog keeps guarding the rest of the
        // end, and a later signal changes nothing, so the status stays the first signal's.
        m_watchdog.detach();
        return;
    }
    if (m_watchdog.joinable()) {
        g_watchWrite.store(-1);
        const char none = 0;
        [[maybe_unused]] const ssize_t woken = write(g_watchPipe[1], &none, 1);
        m_watchdog.join();
    }
    // Whoever made this object has let go of what its runs held by now.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

int EndSignals::first() {
    return g_first.load();
}

int EndSignals::wakeDescriptor() {
    return g_pipe[0];
}

}  // namespace velmorin
