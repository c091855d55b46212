#pragma once

#include "platform/eventloopwait.h"
#include "platform/eventsink.h"
#include "platform/userinteraction.h"

namespace velmorin {

// The user of a run without windows: every message box and question is answered OK and
// recorded. Waits sleep, wait in the Qt event loop (a desktop whose clipboard must answer other
// programs meanwhile), or, in instant mode, are recorded and return at once.
class RecordingUser final : public UserInteraction {
public:
    enum class Waits : quint8 { Sleep, EventLoop, Instant };

    RecordingUser(EventSink& sink, Waits waits) : m_sink(sink), m_waits(waits) {}

    void message(const QString& text) override;
    bool question(const QString& text) override;
    void beep() override;
    void pumpEvents() override;
    void waitMs(double ms) override;
    void endProgram() override;

private:
    EventSink& m_sink;
    Waits m_waits;
    EventLoopWait m_eventLoop;
};

}  // namespace velmorin
