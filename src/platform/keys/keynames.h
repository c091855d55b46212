#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Keys as a person writes them for the stop keys and the key bindings: "ctrl+alt+1", "super+F8",
// "Pause". The modifiers ctrl (or control), alt, shift and super, in any order, then the key by
// its X keysym name, as `xev` shows it; case does not matter. X11 and Wayland name keys alike.
namespace velmorin::keynames {

enum Modifier : quint8 {
    Ctrl = 1 << 0,
    Alt = 1 << 1,
    Shift = 1 << 2,
    Super = 1 << 3,
};

struct KeyChord {
    quint8 modifiers = 0;  // Modifier bits
    quint32 keysym = 0;    // the key's keysym, a letter in its lower case

    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// Nothing when a modifier or the key's name is unknown, or the key is missing.
std::optional<KeyChord> parse(QStringView text);

// The one way a chord is written, so "Ctrl+Alt+1" and "alt+ctrl+1" are the same key:
// the modifiers in the order ctrl, alt, shift, super, then the key's own name.
QString name(const KeyChord& chord);

// The chord of a key pressed in a window: MODIFIERS as Modifier bits, the keysym the window
// system gave (0 when it gave none, as for a synthetic event, when the Qt key code names it),
// nothing for a modifier alone or a key without a name.
std::optional<KeyChord> pressed(quint8 modifiers, quint32 keysym, int qtKey);

// Ctrl+Alt+F1…F12, which the X server and the compositors keep for switching virtual terminals:
// a program never sees them.
bool switchesTerminal(const KeyChord& chord);

}  // namespace velmorin::keynames
