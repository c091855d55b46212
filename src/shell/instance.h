#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

namespace velmorin::instance {

// What `velmorin2 --stop`, `--pause` and `--resume` ask of the running program.
enum class Request : quint8 { Stop, Pause, Resume };

// The request an option names ("--stop", "--pause", "--resume"), nothing for anything else.
std::optional<Request> requestNamed(QStringView option);

// The socket's path: in the user's runtime folder, which only the user can enter.
QString socketPath();

// Hands the request to the program running for this user. Returns the process's exit status:
// 0 when the program took it, 1 when none is running or it did not answer; says why on `err`.
int send(Request request, QString& error);

// The program's end of the socket: only the same user may connect, and every request it reads
// is handed on as requested().
class Server final : public QObject {
    Q_OBJECT

public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // Starts listening; false, with the reason, when another program of this user listens
    // already or the socket cannot be made.
    bool listen(QString& error);

Q_SIGNALS:
    void requested(velmorin::instance::Request request);

private:
    void accept();

    QLocalServer* m_server;
};

}  // namespace velmorin::instance
