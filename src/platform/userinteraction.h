#pragma once

#include <QString>

namespace velmorin {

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
    // Returns once more than `ms` milliseconds have passed, handling window events meanwhile.
    // A negative request returns at once.
    virtual void waitMs(double ms) = 0;

    // Ends the program at once (the Fin line); the run stops after this call.
    virtual void endProgram() = 0;
};

}  // namespace velmorin
