#include "platform/linux/runlistener.h"

#include "platform/linux/runregistry.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmorin {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kQuiet{runregistry::kQuietMs};
// How long the listener rests when the process has no descriptor left for a connection: the
// queued connections wait, and the notifier does not fire on them over and over meanwhile.
constexpr std::chrono::milliseconds kRest{250};

}  // namespace

struct RunListener::Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    Clock::time_point accepted;
    std::string line;
};

RunListener::RunListener(Take take, QObject* parent)
    : QObject(parent),
      m_take(std::move(take)),
      m_quiet(new QTimer(this)),
      m_resume(new QTimer(this)) {
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, &RunListener::dropQuiet);
    m_resume->setSingleShot(true);
    m_resume->setInterval(kRest);
    connect(m_resume, &QTimer::timeout, this, [this] {
        m_notifier->setEnabled(true);
        accept();
    });
}

RunListener::~RunListener() {
    for (const auto& connection : m_connections)
        close(connection->fd);
    m_notifier.reset();
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_path.c_str());
    }
}

bool RunListener::listen(QString& error) {
    if (std::string problem; !runregistry::makeFolder(problem)) {
        error = QString::fromLocal8Bit(problem.c_str());
        return false;
    }
    runregistry::removeStaleSockets();
    const std::string path = runregistry::socketPath();
    // Made under another name and renamed once it listens: a socket that is bound but not yet
    // listening refuses connections, and whoever met it then would take it for stale.
    const std::string making = path + ".new";
    const std::optional<sockaddr_un> address = runregistry::socketAddress(making);
    if (!address) {
        error = QStringLiteral(u"%1: ソケットには長すぎる名前です")
                    .arg(QString::fromLocal8Bit(path.c_str()));
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(making.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 ||
        std::rename(making.c_str(), path.c_str()) != 0) {
        error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path.c_str()),
                                             QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            close(fd);
        unlink(making.c_str());
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &RunListener::accept);
    return true;
}

void RunListener::accept() {
    for (;;) {
        const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (acceptFailed(errno))
                continue;
            return;
        }
        // Another user is refused even if the folder's permissions were loosened.
        if (!runregistry::peerIsUser(fd)) {
            close(fd);
            continue;
        }
        // Room for the new connection, which is likely to bring a request with it, over the
        // oldest, which has said nothing so far.
        if (m_connections.size() >= runregistry::kMaxConnections)
            drop(*m_connections.front());
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->accepted = Clock::now();
        connection->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Connection* raw = connection.get();
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, raw] { read(*raw); });
        m_connections.push_back(std::move(connection));
        if (!m_quiet->isActive())
            m_quiet->start(kQuiet);
        // The request usually arrives with the connection.
        read(*raw);
    }
}

// Whether to try accepting again at once after accept() failed with ERROR.
bool RunListener::acceptFailed(int error) {
    if (error == EAGAIN || error == EWOULDBLOCK)
        return false;
    if (error == EINTR || error == ECONNABORTED)
        return true;
    // Out of descriptors (or memory): the oldest connection makes room, and without one the
    // listener rests, since the connections still queued would wake it at once, for ever.
    if ((error == EMFILE || error == ENFILE) && !m_connections.empty()) {
        drop(*m_connections.front());
        return true;
    }
    m_notifier->setEnabled(false);
    m_resume->start();
    return false;
}

bool RunListener::read(Connection& connection) {
    std::string& line = connection.line;
    for (;;) {
        // A start carries a path; every other request is one short word.
        const auto limit = [&line] {
            return line.starts_with(runregistry::kStartWord) ? runregistry::kMaxStartLine
                                                             : runregistry::kMaxLine;
        };
        char bytes[512];
        const ssize_t got =
            recv(connection.fd, bytes, std::min(sizeof bytes, limit() - line.size()), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return false;
        if (got > 0)
            line.append(bytes, static_cast<std::size_t>(got));
        if (const std::size_t end = line.find('\n'); end != std::string::npos) {
            answer(connection, std::string_view(line).substr(0, end));
            break;
        }
        if (got <= 0 || line.size() >= limit())
            break;
    }
    drop(connection);
    return true;
}

namespace {

// Whether the other end has given up on its request (closed its end): a start it no longer
// waits for must not run, since it may have handed the file to another program meanwhile.
bool askerGone(int fd) {
    pollfd state{.fd = fd, .events = POLLRDHUP, .revents = 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

std::string_view startReply(StartAnswer answer) {
    switch (answer) {
        case StartAnswer::Started:
            return runregistry::kTook;
        case StartAnswer::Busy:
            return runregistry::kBusy;
        case StartAnswer::Unreadable:
            break;
    }
    return runregistry::kUnreadable;
}

}  // namespace

void RunListener::answer(const Connection& connection, std::string_view line) {
    std::string_view reply;
    bool quitting = false;
    if (const auto request = controlRequestNamed(line)) {
        reply = m_take(*request) ? runregistry::kTook : runregistry::kIdle;
    } else if (line == runregistry::kQuitWord) {
        quitting = static_cast<bool>(m_quit);
        reply = quitting ? runregistry::kTook : runregistry::kNo;
    } else if (const auto start = runregistry::readStartLine(line)) {
        if (!m_start)
            reply = runregistry::kNo;
        else if (askerGone(connection.fd))
            return;
        else
            reply = startReply(m_start(QFile::decodeName(start->path.c_str()), start->speed));
    } else {
        // Not ours: said nothing back, as to anything else that is no request.
        return;
    }
    send(connection.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    if (quitting)
        QMetaObject::invokeMethod(this, m_quit, Qt::QueuedConnection);
}

void RunListener::drop(Connection& connection) {
    connection.notifier->setEnabled(false);
    connection.notifier->deleteLater();
    close(connection.fd);
    std::erase_if(m_connections, [&](const auto& held) { return held.get() == &connection; });
}

void RunListener::dropQuiet() {
    const Clock::time_point now = Clock::now();
    while (!m_connections.empty() && now - m_connections.front()->accepted >= kQuiet) {
        // What came in meanwhile is still read: the process may just have been continued.
        if (Connection& oldest = *m_connections.front(); !read(oldest))
            drop(oldest);
    }
    if (!m_connections.empty()) {
        const auto left = m_connections.front()->accepted + kQuiet - now;
        m_quiet->start(std::chrono::ceil<std::chrono::milliseconds>(left));
    }
}

}  // namespace velmorin
