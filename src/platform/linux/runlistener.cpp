#include "platform/linux/runlistener.h"

#include "platform/linux/runregistry.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmorin {

struct RunListener::Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    std::string line;
};

RunListener::RunListener(Take take, QObject* parent) : QObject(parent), m_take(std::move(take)) {}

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
    const std::string path = runregistry::socketPath(getpid());
    const std::optional<sockaddr_un> address = runregistry::socketAddress(path);
    if (!address) {
        error = QStringLiteral(u"%1: ソケットには長すぎる名前です")
                    .arg(QString::fromLocal8Bit(path.c_str()));
        return false;
    }
    // A socket of this name is left by an earlier process that had our process id.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || ::listen(fd, 16) != 0) {
        error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path.c_str()),
                                             QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            close(fd);
        unlink(path.c_str());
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
        if (fd < 0)
            return;
        // Another user is refused even if the folder's permissions were loosened.
        if (!runregistry::peerIsUser(fd)) {
            close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Connection* raw = connection.get();
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, raw] { read(*raw); });
        m_connections.push_back(std::move(connection));
        // The request usually arrives with the connection.
        read(*raw);
    }
}

void RunListener::read(Connection& connection) {
    char bytes[runregistry::kMaxLine];
    const ssize_t got = recv(connection.fd, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0)
        connection.line.append(bytes, static_cast<std::size_t>(got));
    const std::size_t end = connection.line.find('\n');
    if (got > 0 && end == std::string::npos && connection.line.size() < runregistry::kMaxLine)
        return;
    if (end != std::string::npos) {
        if (const auto request =
                controlRequestNamed(std::string_view(connection.line).substr(0, end))) {
            const std::string_view answer =
                m_take(*request) ? runregistry::kTook : runregistry::kIdle;
            send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
    drop(connection);
}

void RunListener::drop(Connection& connection) {
    connection.notifier->setEnabled(false);
    connection.notifier->deleteLater();
    close(connection.fd);
    std::erase_if(m_connections, [&](const auto& held) { return held.get() == &connection; });
}

}  // namespace velmorin
