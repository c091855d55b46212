#include "platform/keys/vkeys.h"

#include <array>

namespace velmorin {

namespace {

struct Mapping {
    quint8 virtualKey;
    quint32 keysym;
};

// Keysym numbers as <X11/keysym.h> and <xkbcommon/xkbcommon-keysyms.h> define them; this file
// includes neither, so the table builds without any window system.
constexpr quint32 kDigit0 = 0x0030;
constexpr quint32 kLetterA = 0x0061;  // the small letter: the key, not the text Shift makes
constexpr quint32 kKeypad0 = 0xffb0;
constexpr quint32 kF1 = 0xffbe;

// Codes whose key is not a letter, a digit, a keypad digit or a function key. The special-key
// list labels 0x7C as the full-width switch and 0xF4 as the half-width switch, so those codes
// type the Japanese keys they are offered as.
constexpr Mapping kSpecial[] = {
    {0x08, 0xff08},      // BackSpace
    {0x09, 0xff09},      // Tab
    {0x0C, 0xff0b},      // Clear
    {0x0D, 0xff0d},      // Return
    {0x10, 0xffe1},      // Shift_L
    {0x11, 0xffe3},      // Control_L
    {0x12, 0xffe9},      // Alt_L
    {0x13, 0xff13},      // Pause
    {0x14, 0xffe5},      // Caps_Lock
    {0x15, 0xff2e},      // Kana_Shift
    {0x19, 0xff21},      // Kanji
    {0x1B, 0xff1b},      // Escape
    {0x1C, 0xff23},      // Henkan
    {0x1D, 0xff22},      // Muhenkan
    {0x20, 0x0020},      // space
    {0x21, 0xff55},      // Prior
    {0x22, 0xff56},      // Next
    {0x23, 0xff57},      // End
    {0x24, 0xff50},      // Home
    {0x25, 0xff51},      // Left
    {0x26, 0xff52},      // Up
    {0x27, 0xff53},      // Right
    {0x28, 0xff54},      // Down
    {0x29, 0xff60},      // Select
    {0x2A, 0xff61},      // Print
    {0x2B, 0xff62},      // Execute
    {0x2C, 0xff61},      // Print (snapshot)
    {0x2D, 0xff63},      // Insert
    {0x2E, 0xffff},      // Delete
    {0x2F, 0xff6a},      // Help
    {0x5B, 0xffeb},      // Super_L
    {0x5C, 0xffec},      // Super_R
    {0x5D, 0xff67},      // Menu
    {0x5F, 0x1008ff2f},  // XF86Sleep
    {0x6A, 0xffaa},      // KP_Multiply
    {0x6B, 0xffab},      // KP_Add
    {0x6C, 0xffac},      // KP_Separator
    {0x6D, 0xffad},      // KP_Subtract
    {0x6E, 0xffae},      // KP_Decimal
    {0x6F, 0xffaf},      // KP_Divide
    {0x7C, 0xff28},      // Zenkaku
    {0x90, 0xff7f},      // Num_Lock
    {0x91, 0xff14},      // Scroll_Lock
    {0xA0, 0xffe1},      // Shift_L
    {0xA1, 0xffe2},      // Shift_R
    {0xA2, 0xffe3},      // Control_L
    {0xA3, 0xffe4},      // Control_R
    {0xA4, 0xffe9},      // Alt_L
    {0xA5, 0xffea},      // Alt_R
    {0xBA, 0x003b},      // semicolon
    {0xBB, 0x003d},      // equal
    {0xBC, 0x002c},      // comma
    {0xBD, 0x002d},      // minus
    {0xBE, 0x002e},      // period
    {0xBF, 0x002f},      // slash
    {0xC0, 0x0060},      // grave
    {0xDB, 0x005b},      // bracketleft
    {0xDC, 0x005c},      // backslash
    {0xDD, 0x005d},      // bracketright
    {0xDE, 0x0027},      // apostrophe
    {0xE2, 0x005c},      // backslash (the Japanese keyboard's second one)
    {0xF0, 0xff30},      // Eisu_toggle
    {0xF2, 0xff27},      // Hiragana_Katakana
    {0xF3, 0xff2a},      // Zenkaku_Hankaku
    {0xF4, 0xff29},      // Hankaku
};

constexpr std::array<quint32, 256> buildTable() {
    std::array<quint32, 256> table{};
    for (quint32 c = 0; c <= 9; ++c) {
        table[0x30 + c] = kDigit0 + c;
        table[0x60 + c] = kKeypad0 + c;
    }
    for (quint32 c = 0; c < 26; ++c)
        table[0x41 + c] = kLetterA + c;
    for (quint32 f = 0; f < 24; ++f)
        table[0x70 + f] = kF1 + f;
    for (const Mapping& m : kSpecial)
        table[m.virtualKey] = m.keysym;
    return table;
}

constexpr std::array<quint32, 256> kTable = buildTable();

}  // namespace

std::optional<quint32> keysymForVirtualKey(quint8 vk) {
    if (const quint32 keysym = kTable[vk])
        return keysym;
    return std::nullopt;
}

std::optional<quint8> virtualKeyForKeysym(quint32 keysym) {
    // The capital letters arrive as keysyms too when a layout puts them on the first level.
    if (keysym >= 0x41 && keysym <= 0x5a)
        keysym += kLetterA - 0x41;
    if (keysym == 0xff61)
        return quint8(0x2C);
    for (int vk = 1; vk < 256; ++vk) {
        if (kTable[vk] == keysym)
            return quint8(vk);
    }
    return std::nullopt;
}

}  // namespace velmorin
