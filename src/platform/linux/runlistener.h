#pragma once

#include "platform/controlrequest.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace velmorin {

// This process's end of the run registry (runregistry.h), on the event loop of the thread that
// makes it. Only the same user may connect; each request read is handed to `take`, whose answer
// (did a run take it) goes back to the caller. Connections that say nothing are let go, and few
// are held, so that no other process can keep a request out. The socket goes when this object
// does.
class RunListener final : public QObject {
public:
    using Take = std::function<bool(ControlRequest)>;
    // A task file handed over to run (`velmorin2 --start`). It must answer at once: the run
    // itself begins once it has returned.
    using Start = std::function<StartAnswer(const QString& absolutePath, double speed)>;
    explicit RunListener(Take take, QObject* parent = nullptr);
    ~RunListener() override;

    // Without these, a start and a quit are answered "no": this process takes neither.
    void setOnStart(Start start) { m_start = std::move(start); }
    // Called on the event loop once "ok" has gone back: the asker hears before the process ends.
    void setOnQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    // Starts listening; false, with the reason, when the folder is not the user's own or the
    // socket cannot be made.
    bool listen(QString& error);

private:
    struct Connection;
    void accept();
    bool acceptFailed(int error);
    // Reads what the connection says, and answers and drops it once it has said it; true then.
    bool read(Connection& connection);
    void answer(const Connection& connection, std::string_view line);
    void drop(Connection& connection);
    void dropQuiet();

    Take m_take;
    Start m_start;
    std::function<void()> m_quit;
    int m_fd = -1;
    std::string m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Oldest first.
    std::vector<std::unique_ptr<Connection>> m_connections;
    QTimer* m_quiet = nullptr;   // when the oldest connection has been quiet too long
    QTimer* m_resume = nullptr;  // when to try accepting again after running out of descriptors
};

}  // namespace velmorin
