#pragma once

#include <QString>

#include <functional>

namespace velmorin {

// What a run's controller asks of a wait in progress.
enum class RunRequest : quint8 {
    None,
    Pause,   // return early; the run holds and then waits out the rest
    Resume,  // a held run goes on
    Stop,    // return at once; the run ends
};

// What the run needs of the person in front of the screen and of the event loop.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // A modal message box with the OK button only, captioned with the program's name.
    virtual void message(const QString& text) = 0;
    // A modal question with OK and Cancel, Cancel the default; true for OK.
    virtual bool question(const QString& text) = 0;
    virtual void beep() = 0;

    // Handles all pending window events and returns.
    virtual void pumpEvents() = 0;
    // Returns once more than `ms` milliseconds have passed, handling window events meanwhile,
    // or within a few milliseconds of a request becoming pending. A negative request returns at
    // once.
    virtual void waitMs(double ms) = 0;

    // Where waits look for a stop or pause of the run; set for the length of a run.
    void watchRequests(std::function<RunRequest()> pending) { m_pending = std::move(pending); }
    RunRequest pendingRequest() const { return m_pending ? m_pending() : RunRequest::None; }

    // Ends the program at once (the Fin line); the run stops after this call.
    virtual void endProgram() = 0;

private:
    std::function<RunRequest()> m_pending;
};

}  // namespace velmorin
