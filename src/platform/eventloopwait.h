#pragma once

#include <QtGlobal>

class QEventLoop;

namespace velmorin {

// Waits in the Qt event loop: the windows stay live while a run waits, and the processor
// sleeps until a timer or an event wakes it.
class EventLoopWait {
public:
    // Returns once strictly more than `ms` milliseconds have passed, or when interrupt() is
    // called (the program is ending). A negative request returns at once.
    void waitMs(double ms);
    // Handles the window events that are pending and returns.
    void pumpEvents();
    // Ends a wait that is in progress and every later one.
    void interrupt();
    bool interrupted() const { return m_interrupted; }

private:
    bool m_interrupted = false;
    QEventLoop* m_loop = nullptr;
};

}  // namespace velmorin
