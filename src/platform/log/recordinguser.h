#pragma once

#include "platform/eventloopwait.h"
#include "platform/eventsink.h"
#include "platform/userinteraction.h"

namespace velmorin {

// The user of a run without windows: every message box is recorded and answered OK, every
// question is answered OK without a record, and a beep and the program's end are recorded. Waits
// sleep, wait in the Qt event loop (a desktop whose clipboard must answer other programs
// meanwhile), or, in instant mode, are recorded and return at once; only the event-loop mode
// handles window events when the run yields.
class RecordingUser final : public UserInteraction {
public:
    enum class Waits : quint8 { Sleep, EventLoop, Instant };

    RecordingUser(EventSink& sink, Waits waits, Clock& clock = systemClock())
        : m_sink(sink), m_waits(waits), m_clock(clock), m_eventLoop(clock) {}

    void message(const QString& text) override;
    bool question(const QString& text) override;
    void beep() override;
    void pumpEvents() override;
    void waitMs(double ms) override;
    void endProgram() override;

private:
    EventSink& m_sink;
    Waits m_waits;
    Clock& m_clock;
    EventLoopWait m_eventLoop;
};

}  // namespace velmorin
