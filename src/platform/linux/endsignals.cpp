#include "platform/linux/endsignals.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace velmorin {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<std::atomic<bool>*> g_flag{nullptr};
std::atomic<int> g_first{0};
int g_pipe[2] = {-1, -1};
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
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::atomic<bool>& flag, std::function<void(int)> received) {
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    g_flag.store(&flag);
    if (g_pipe[0] >= 0 && received && QAbstractEventDispatcher::instance()) {
        m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                         [received = std::move(received)] {
                             char bytes[16];
                             while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
                             }
                             received(g_first.load());
                         });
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
    }
}

EndSignals::~EndSignals() {
    // Whoever made this object has let go of what its runs held by now.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    g_flag.store(nullptr);
    m_notifier.reset();
}

int EndSignals::first() {
    return g_first.load();
}

int EndSignals::wakeDescriptor() {
    return g_pipe[0];
}

}  // namespace velmorin
