/*
 * Carries SIGTERM, SIGINT and SIGHUP from the signal handler to the event loop through a
 * self-pipe. The handler writes one byte into a nonblocking pipe. A socket notifier on the read
 * end drains the pipe on the window thread and emits received().
 */
#include "shell/endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace velmorin {

namespace {

int g_pipe[2] = {-1, -1};

// Nothing but a write happens here: the rest is done on the window thread.
void onSignal(int signal) {
    // write() may change errno under the code the signal interrupted, so errno is restored
    // afterwards.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    // Without a pipe no handler is installed, and the signals keep their default action.
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Draining every byte turns several signals into one received(). On the nonblocking pipe
        // the loop ends when it is empty.
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        Q_EMIT received();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace velmorin
