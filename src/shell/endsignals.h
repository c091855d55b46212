#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmorin {

// SIGTERM, SIGINT and SIGHUP (a logout, a kill) reach the program as received(), on the window
// thread: the handler only writes to a pipe, so whatever the run holds can be let go of before
// the program ends. One per process.
class EndSignals final : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

Q_SIGNALS:
    void received();

private:
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace velmorin
