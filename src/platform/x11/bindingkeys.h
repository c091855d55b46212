#pragma once

#include "platform/bindings.h"
#include "platform/keys/keynames.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velmorin {

// The keys of the key bindings on X11: grabbed on the root window for as long as the program
// keeps them, whatever Caps Lock and Num Lock are, so they reach us from any window. A press
// calls back with its binding; the key's release is ours too (X gives a grabbed key's release
// to whoever took its press), so the window in front sees neither.
class BindingKeys {
public:
    // Opens its own connection to the display in DISPLAY at the first grab.
    BindingKeys();
    ~BindingKeys();
    BindingKeys(const BindingKeys&) = delete;
    BindingKeys& operator=(const BindingKeys&) = delete;

    // Called from the event loop, once per press (a key held down does not repeat), when the key
    // and the chord's modifiers have been let go of: till then X would give a run's keys to our
    // grab, or add the modifiers to them. A press while an earlier call has not returned (its run
    // goes on) calls again: the caller says what a press during a run does.
    void setOnPress(std::function<void(const Binding&)> onPress) { m_onPress = std::move(onPress); }

    // Grabs the keys of BINDINGS in place of those grabbed before. What could not be grabbed
    // (a key this keyboard lacks, one another program holds or the server keeps) is given back,
    // one text each, and that binding stays without its key; without a display, one text says so.
    QStringList grab(const QList<Binding>& bindings);
    // Lets go of every key.
    void release();

    // Whether KEY could be grabbed on the X display in DISPLAY now, by a grab let go of at once:
    // nothing when it could (or when no display answers), otherwise why not.
    static std::optional<QString> trial(const keynames::KeyChord& key);

private:
    struct Connection;
    bool connectOnce();
    void readEvents();
    bool modifiersHeld() const;
    void callWhenModifiersUp();

    std::unique_ptr<Connection> m_x;
    std::function<void(const Binding&)> m_onPress;
};

}  // namespace velmorin
