#include "platform/log/logmachine.h"

namespace velmorin {

void LogMachine::powerOff() {
    m_sink.record(QStringLiteral("power-off"));
    if (m_performer)
        m_performer->powerOff();
}

int LogMachine::driveCount() {
    return m_performer ? m_performer->driveCount() : m_driveCount;
}

}  // namespace velmorin
