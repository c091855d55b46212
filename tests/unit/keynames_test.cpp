/*
 * Checks keynames::parse and keynames::name as a pair. Each written key chord is parsed and then
 * named, and that name must equal the one kept form. Input the parser refuses must give no chord
 * at all. A second test asks switchesTerminal which parsed chords switch terminals: ctrl and alt
 * with F1 to F12 do, with or without shift.
 */
#include "platform/keys/keynames.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

// Keys as people write them, and the one form each is kept and shown in.
TEST(KeyNames, ReadEveryWayOfWritingAKeyAsOne) {
    const struct {
        const char* written;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {"ctrl+alt+1", "ctrl+alt+1"},
        {"Ctrl+Alt+1", "ctrl+alt+1"},
        {"alt+control+1", "ctrl+alt+1"},
        {" ctrl + a ", "ctrl+a"},
        {"shift+A", "shift+a"},
        {"super+f8", "super+F8"},
        {"SUPER+F8", "super+F8"},
        {"pause", "Pause"},
        {"ctrl+ctrl+Return", "ctrl+Return"},
        {"shift+super+alt+ctrl+KP_Enter", "ctrl+alt+shift+super+KP_Enter"},
        {"", nullptr},
        {"ctrl+", nullptr},
        {"ctrl+alt", nullptr},
        {"hyper+a", nullptr},
        {"nosuchkey", nullptr},
        {"ctrl+\u00fc", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<keynames::KeyChord> chord =
            keynames::parse(QString::fromUtf8(c.written));
        // A null kept form marks input that must be refused. The case ends there, so name() is
        // never called on an empty optional.
        if (!c.kept) {
            EXPECT_FALSE(chord) << c.written;
            continue;
        }
        ASSERT_TRUE(chord) << c.written;
        // The check goes through name() rather than the chord's fields. That proves the fixed
        // modifier order ctrl, alt, shift, super: "alt+control+1" must come back as "ctrl+alt+1".
        EXPECT_EQ(keynames::name(*chord), QString::fromLatin1(c.kept)) << c.written;
    }
}

TEST(KeyNames, KnowTheKeysThatSwitchTerminals) {
    const struct {
        const char* key;
        bool switches;
    } cases[] = {
        {"ctrl+alt+F1", true},   {"ctrl+alt+F12", true}, {"ctrl+alt+shift+F5", true},
        {"ctrl+alt+F13", false}, {"ctrl+F1", false},     {"alt+F4", false},
    };
    // Every key in this table parses, so the optional is dereferenced directly.
    for (const auto& c : cases)
        EXPECT_EQ(keynames::switchesTerminal(*keynames::parse(QString::fromLatin1(c.key))),
                  c.switches)
            << c.key;
}

}  // namespace
