// The keymap our virtual Wayland keyboard sends: every code of the shared table has a key that
// types the keysym the table names, read back the way a client reads the keymap.

#include "platform/wayland/virtualkeymap.h"
#include "language/commands.h"
#include "platform/keys/vkeys.h"

#include <gtest/gtest.h>

#include <QString>

#include <xkbcommon/xkbcommon.h>

#include <memory>

using namespace velmorin;

namespace {

class VirtualKeymapTest : public testing::Test {
protected:
    void SetUp() override {
        map = wayland::VirtualKeymap::build();
        ASSERT_NE(map, nullptr);
        context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
        // As a client receives it: the text alone, with no include files to lean on.
        keymap = xkb_keymap_new_from_string(context, map->text().constData(),
                                            XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr);
        state = xkb_state_new(keymap);
    }
    void TearDown() override {
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    xkb_keysym_t typed(quint8 virtualKey) {
        const std::optional<quint32> key = map->keyFor(virtualKey);
        return key ? xkb_state_key_get_one_sym(state, *key + 8) : XKB_KEY_NoSymbol;
    }
    void press(quint8 virtualKey, bool down) {
        const quint32 key = *map->keyFor(virtualKey);
        if (const auto mods = map->update(key, down))
            xkb_state_update_mask(state, (*mods)[0], (*mods)[1], (*mods)[2], 0, 0, (*mods)[3]);
    }

    std::unique_ptr<wayland::VirtualKeymap> map;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
};

TEST_F(VirtualKeymapTest, EveryCodeOfTheTableTypesItsKeysym) {
    for (int code = 0; code < 256; ++code) {
        const std::optional<quint32> keysym = keysymForVirtualKey(static_cast<quint8>(code));
        EXPECT_EQ(typed(static_cast<quint8>(code)), keysym.value_or(XKB_KEY_NoSymbol))
            << "code " << code;
    }
    // The dialogs' 34 special keys are all there.
    for (std::u16string_view entry : kSpecialKeys) {
        const QString text = QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size()));
        const quint8 code = specialKeyCode(entry);
        EXPECT_NE(typed(code), XKB_KEY_NoSymbol) << text.toStdString();
    }
}

TEST_F(VirtualKeymapTest, ModifiersWorkAsOnARealKeyboard) {
    EXPECT_EQ(typed('A'), XKB_KEY_a);
    press(0x10, true);  // Shift held
    EXPECT_EQ(typed('A'), XKB_KEY_A);
    EXPECT_EQ(typed('1'), XKB_KEY_1);
    press(0x10, false);
    EXPECT_EQ(typed('A'), XKB_KEY_a);
    // Keypad 1 ("a" is code 97) types 1 with Num Lock off and on.
    EXPECT_EQ(typed(97), XKB_KEY_KP_1);
    press(0x90, true);
    press(0x90, false);
    EXPECT_EQ(typed(97), XKB_KEY_KP_1);
    // 0x10 and 0xA0 both name the left Shift: the same key.
    EXPECT_EQ(map->keyFor(0x10), map->keyFor(0xA0));
}

}  // namespace
