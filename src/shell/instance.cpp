#include "shell/instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <array>

#include <sys/socket.h>
#include <unistd.h>

namespace velmorin::instance {

namespace {

struct Named {
    Request request;
    const char* option;
    const char* word;  // what goes over the socket
};
constexpr std::array kRequests{
    Named{Request::Stop, "--stop", "stop"},
    Named{Request::Pause, "--pause", "pause"},
    Named{Request::Resume, "--resume", "resume"},
};

constexpr int kTimeoutMs = 2000;
// A request is one short word and a line feed; anything longer is not ours.
constexpr qint64 kMaxLine = 16;

// The kernel's word on who is at the other end; another user is refused even if the folder's
// permissions were loosened.
bool sameUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                      &size) == 0 &&
           peer.uid == getuid();
}

}  // namespace

std::optional<Request> requestNamed(QStringView option) {
    for (const Named& named : kRequests) {
        if (option == QLatin1StringView(named.option))
            return named.request;
    }
    return std::nullopt;
}

QString socketPath() {
    // XDG_RUNTIME_DIR, or a private folder Qt makes (and checks is the user's alone) without it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("velmorin2.sock"));
}

int send(Request request, QString& error) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kTimeoutMs)) {
        error = QStringLiteral("velmorin2 is not running (no answer at %1)").arg(socketPath());
        return 1;
    }
    for (const Named& named : kRequests) {
        if (named.request == request)
            socket.write(QByteArray(named.word) + '\n');
    }
    socket.flush();
    while (!socket.canReadLine() && socket.waitForReadyRead(kTimeoutMs)) {
    }
    if (socket.readLine().trimmed() != "ok") {
        error = QStringLiteral("velmorin2 did not take the request");
        return 1;
    }
    return 0;
}

Server::Server(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &Server::accept);
}

Server::~Server() = default;

bool Server::listen(QString& error) {
    const QString path = socketPath();
    if (!m_server->listen(path)) {
        // A socket left by a program that ended without removing it is taken over; one that
        // answers belongs to a program still running.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            error = QStringLiteral("another velmorin2 answers at %1").arg(path);
            return false;
        }
        QLocalServer::removeServer(path);
        if (!m_server->listen(path)) {
            error = m_server->errorString();
            return false;
        }
    }
    return true;
}

void Server::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxLine)
                    socket->abort();
                return;
            }
            const QByteArray word = socket->readLine(kMaxLine).trimmed();
            for (const Named& named : kRequests) {
                if (word == named.word) {
                    socket->write("ok\n");
                    socket->disconnectFromServer();
                    Q_EMIT requested(named.request);
                    return;
                }
            }
            socket->abort();
        });
    }
}

}  // namespace velmorin::instance
