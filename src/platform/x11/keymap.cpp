#include "platform/x11/keymap.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

namespace velmorin::x11 {

namespace {

struct Mapping {
    quint8 virtualKey;
    unsigned long keysym;
};

// Codes whose key is not a letter, a digit, a keypad digit or a function key. The special-key
// list labels 0x7C as the full-width switch and 0xF4 as the half-width switch, so those codes
// type the Japanese keys they are offered as.
constexpr Mapping kSpecial[] = {
    {0x08, XK_BackSpace},
    {0x09, XK_Tab},
    {0x0C, XK_Clear},
    {0x0D, XK_Return},
    {0x10, XK_Shift_L},
    {0x11, XK_Control_L},
    {0x12, XK_Alt_L},
    {0x13, XK_Pause},
    {0x14, XK_Caps_Lock},
    {0x15, XK_Kana_Shift},
    {0x19, XK_Kanji},
    {0x1B, XK_Escape},
    {0x1C, XK_Henkan},
    {0x1D, XK_Muhenkan},
    {0x20, XK_space},
    {0x21, XK_Prior},
    {0x22, XK_Next},
    {0x23, XK_End},
    {0x24, XK_Home},
    {0x25, XK_Left},
    {0x26, XK_Up},
    {0x27, XK_Right},
    {0x28, XK_Down},
    {0x29, XK_Select},
    {0x2A, XK_Print},
    {0x2B, XK_Execute},
    {0x2C, XK_Print},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x2F, XK_Help},
    {0x5B, XK_Super_L},
    {0x5C, XK_Super_R},
    {0x5D, XK_Menu},
    {0x5F, XF86XK_Sleep},
    {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},
    {0x6C, XK_KP_Separator},
    {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},
    {0x7C, XK_Zenkaku},
    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock},
    {0xA0, XK_Shift_L},
    {0xA1, XK_Shift_R},
    {0xA2, XK_Control_L},
    {0xA3, XK_Control_R},
    {0xA4, XK_Alt_L},
    {0xA5, XK_Alt_R},
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
    {0xE2, XK_backslash},
    {0xF0, XK_Eisu_toggle},
    {0xF2, XK_Hiragana_Katakana},
    {0xF3, XK_Zenkaku_Hankaku},
    {0xF4, XK_Hankaku},
};

constexpr std::array<unsigned long, 256> buildTable() {
    std::array<unsigned long, 256> table{};
    for (int c = 0; c <= 9; ++c) {
        table[0x30 + c] = XK_0 + c;
        table[0x60 + c] = XK_KP_0 + c;
    }
    for (int c = 0; c < 26; ++c)
        table[0x41 + c] = XK_a + c;
    for (int f = 0; f < 24; ++f)
        table[0x70 + f] = XK_F1 + f;
    for (const Mapping& m : kSpecial)
        table[m.virtualKey] = m.keysym;
    return table;
}

constexpr std::array<unsigned long, 256> kTable = buildTable();

}  // namespace

unsigned long keysymForVirtualKey(quint8 virtualKey) {
    return kTable[virtualKey];
}

}  // namespace velmorin::x11
