#pragma once

#include "platform/eventsink.h"
#include "platform/localmachine.h"

namespace velmorin {

// Records a power-off as one readable line, as the log desktop records input. Alone it is a quiet
// machine: power-off goes no further and the drive count changes only when a test says so; the
// clock and file access are real. Given a real machine, it records and then hands power-off and
// the drive count on to it.
class LogMachine final : public LocalTimeAndFiles {
public:
    explicit LogMachine(EventSink& sink, Machine* performer = nullptr)
        : m_sink(sink), m_performer(performer) {}

    void powerOff() override;
    int driveCount() override;

    // Lets a test plug in or pull out a drive.
    void setDriveCount(int count) { m_driveCount = count; }

private:
    EventSink& m_sink;
    Machine* m_performer;
    int m_driveCount = 1;
};

}  // namespace velmorin
