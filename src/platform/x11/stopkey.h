#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmorin {

// The global stop key of X11: grabbed on the root window for the length of a run, so it reaches
// us whatever window has the focus and whatever the run is typing. Its presses arrive through
// the event loop (a run yields to it in every wait and at the poll gate).
//
// The keys are those of the environment variable VELMORIN2_STOP_KEYS, a comma-separated list
// such as "Pause,ctrl+alt+Pause" (modifiers ctrl, alt, shift, super; the key by its X keysym
// name); without it, Pause and Ctrl+Alt+Pause. Caps Lock and Num Lock do not matter.
class StopKey {
public:
    // Opens its own connection to the display in DISPLAY at the first grab; without one it
    // does nothing.
    StopKey();
    ~StopKey();
    StopKey(const StopKey&) = delete;
    StopKey& operator=(const StopKey&) = delete;

    static QStringList configuredKeys();

    // Called on a press, while the keyboard is frozen: it is to stop the run and let go of
    // everything the run holds before it returns, so those releases reach the window in front.
    // The key's own release is then taken here, never reaching that window.
    void setOnPress(std::function<void()> onPress) { m_onPress = std::move(onPress); }
    // Grabs the keys; what could not be grabbed (a name X does not know, a key another program
    // holds) is given back, one text each.
    QStringList grab();
    // Lets go of the keys (the run ended).
    void release();
    // Lets go of the keys and, when a stop key's release is still to come, waits for it in the
    // event loop (no longer than the keyboard is held for it otherwise): a process about to end
    // would take its grab along, and the release would reach the window in front.
    void releaseBeforeEnd();

private:
    struct Connection;
    bool connectOnce();
    void readEvents();
    void endReleaseWait();

    std::unique_ptr<Connection> m_x;
    std::function<void()> m_onPress;
};

}  // namespace velmorin
