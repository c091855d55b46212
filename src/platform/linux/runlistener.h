#pragma once

#include "platform/controlrequest.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace velmorin {

// This process's end of the run registry (runregistry.h), on the event loop of the thread that
// makes it. Only the same user may connect; each request read is handed to `take`, whose answer
// (did a run take it) goes back to the caller. The socket goes when this object does.
class RunListener final : public QObject {
public:
    using Take = std::function<bool(ControlRequest)>;
    explicit RunListener(Take take, QObject* parent = nullptr);
    ~RunListener() override;

    // Starts listening; false, with the reason, when the folder is not the user's own or the
    // socket cannot be made.
    bool listen(QString& error);

private:
    struct Connection;
    void accept();
    void read(Connection& connection);
    void drop(Connection& connection);

    Take m_take;
    int m_fd = -1;
    std::string m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

}  // namespace velmorin
