#pragma once

#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

namespace velmorin {

// The 29 commands in toolbox order. The order is also the order in which the run engine
// tests a line's opcode, so it must not change.
// clang-format off
enum class Opcode : quint8 {
    Var, Mov, Inc, Psh, Pop, Swp, Abs, Neg, Cal,
    Pos, Clk, Lbl, Jmp, If, Wai, Tim, Dat, Cat, Lr, Len, SV,
    Och, Ost, Osp, Dst, Cls, Bin, Sht, Fin,
};
// clang-format on

inline constexpr int kCommandCount = 29;

// The toolbox sets each group of commands apart with a wider gap.
enum class CommandGroup : quint8 { Variables, Mouse, Flow, Time, Strings, Keys, System };

struct CommandInfo {
    Opcode opcode;
    std::u16string_view code;     // the first three characters of the line
    std::u16string_view caption;  // the toolbox button's caption
    std::string_view dialog;      // object name of the dialog that composes the line
    CommandGroup group;           // the toolbox group its button stands in
};

// One row per command; the dispatcher, the toolbox and the dialogs all walk this table.
// clang-format off
inline constexpr std::array<CommandInfo, kCommandCount> kCommands{{
    {Opcode::Var, u"Var", u"変数を準備", "Dialog_VarCTRL_Var", CommandGroup::Variables},
    {Opcode::Mov, u"Mov", u"変数の値を変更", "Dialog_VarCTRL_Mov", CommandGroup::Variables},
    {Opcode::Inc, u"Inc", u"変数の値を増減", "Dialog_VarCTRL_Inc", CommandGroup::Variables},
    {Opcode::Psh, u"Psh", u"変数の値を待避", "Dialog_VarCTRL_Push", CommandGroup::Variables},
    {Opcode::Pop, u"Pop", u"変数の値を復帰", "Dialog_VarCTRL_Pop", CommandGroup::Variables},
    {Opcode::Swp, u"Swp", u"変数の値を入替", "Dialog_VarCTRL_Swap", CommandGroup::Variables},
    {Opcode::Abs, u"Abs", u"変数を絶対値に変換", "Dialog_VarCTRL_Abs", CommandGroup::Variables},
    {Opcode::Neg, u"Neg", u"変数の正負を切替", "Dialog_VarCTRL_Neg", CommandGroup::Variables},
    {Opcode::Cal, u"Cal", u"演算処理", "Dialog_VarCTRL_Calc", CommandGroup::Variables},
    {Opcode::Pos, u"Pos", u"ﾏｳｽの座標を変更", "Dialog_Mouse_Pos", CommandGroup::Mouse},
    {Opcode::Clk, u"Clk", u"ﾏｳｽｸﾘｯｸ", "Dialog_Mouse_Click", CommandGroup::Mouse},
    {Opcode::Lbl, u"Lbl", u"ﾗﾍﾞﾙの新規作成", "Dialog_Goto_Label", CommandGroup::Flow},
    {Opcode::Jmp, u"Jmp", u"処理順の変更", "Dialog_Goto_Jmp", CommandGroup::Flow},
    {Opcode::If, u"If*", u"条件分岐", "Dialog_Goto_If", CommandGroup::Flow},
    {Opcode::Wai, u"Wai", u"待機時間", "Dialog_Time_Wait", CommandGroup::Time},
    {Opcode::Tim, u"Tim", u"現在時刻の取得", "Dialog_Time_Time", CommandGroup::Time},
    {Opcode::Dat, u"Dat", u"現在日付の取得", "Dialog_Time_Date", CommandGroup::Time},
    {Opcode::Cat, u"Cat", u"文字列の追加", "Dialog_String_Strcat", CommandGroup::Strings},
    {Opcode::Lr, u"Lr*", u"文字列の部分編集", "Dialog_String_StrLR", CommandGroup::Strings},
    {Opcode::Len, u"Len", u"文字列の長さを取得", "Dialog_String_Strlen", CommandGroup::Strings},
    {Opcode::SV, u"SV*", u"文字列・数値の変換", "Dialog_String_StrVal", CommandGroup::Strings},
    {Opcode::Och, u"Och", u"文字の自動入力", "Dialog_Inkey_OutChr", CommandGroup::Keys},
    {Opcode::Ost, u"Ost", u"文字列の自動入力", "Dialog_Inkey_OutStr", CommandGroup::Keys},
    {Opcode::Osp, u"Osp", u"特殊ｷｰの自動入力", "Dialog_Inkey_OutSp", CommandGroup::Keys},
    {Opcode::Dst, u"Dst", u"ｱｸﾃｨﾌﾞｳｲﾝﾄﾞｳの破棄", "Dialog_Window_Destroy", CommandGroup::System},
    {Opcode::Cls, u"Cls", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ文字列を送信", "Dialog_Clip_Send", CommandGroup::System},
    {Opcode::Bin, u"Bin", u"ﾊﾞｲﾅﾘ操作", "Dialog_Disk_Bin", CommandGroup::System},
    {Opcode::Sht, u"Sht", u"ﾊﾟｿｺﾝの電源を落とす", "Dialog_Hard_Shutdown", CommandGroup::System},
    {Opcode::Fin, u"Fin", u"ｱﾌﾟﾘｹｰｼｮﾝの終了", "Dialog_Window_End", CommandGroup::System},
}};
// clang-format on

consteval bool commandTableInOrder() {
    for (int i = 0; i < kCommandCount; ++i) {
        if (static_cast<int>(kCommands[i].opcode) != i || kCommands[i].code.size() != 3)
            return false;
    }
    return true;
}
static_assert(commandTableInOrder(), "kCommands must list every opcode once, in enum order");

constexpr const CommandInfo& commandInfo(Opcode op) {
    return kCommands[static_cast<int>(op)];
}

// The command whose opcode equals the line's first three characters (exact comparison),
// or nothing for a comment, an empty line or any other text.
std::optional<Opcode> opcodeOf(QStringView line);

// The entries of the special-key list, in list order. Characters 3 and 4 of each entry are
// the key's virtual-key code in hexadecimal; that is all the run engine reads of it (see
// specialKeyCode).
// clang-format off
inline constexpr std::array<std::u16string_view, 34> kSpecialKeys{{
    u"0x08 : BackSpace", u"0x09 : Tab",      u"0x0D : Enter",    u"0x12 : Alt",
    u"0x14 : CapsLock",  u"0x1B : Esc",      u"0x20 : Space",    u"0x21 : PageUp",
    u"0x22 : PageDown",  u"0x23 : End",      u"0x24 : Home",     u"0x25 : Left",
    u"0x26 : Up",        u"0x27 : Right",    u"0x28 : Down",     u"0x2C : SnapShot",
    u"0x2D : Insert",    u"0x2E : Delete",   u"0x5B : Windowsｷｰ", u"0x5D : Menu",
    u"0x70 : F1",        u"0x71 : F2",       u"0x72 : F3",       u"0x73 : F4",
    u"0x74 : F5",        u"0x75 : F6",       u"0x76 : F7",       u"0x77 : F8",
    u"0x78 : F9",        u"0x79 : F10",      u"0x7A : F11",      u"0x7B : F12",
    u"0x7C : 全角切替",  u"0xF4 : 半角切替",
}};
// clang-format on

// The virtual-key code an Osp field names: characters 3 and 4 as hexadecimal digits, read as a
// number after "&H" is. A hand-edited field is read the same way: its digits up to the first
// other character, 0 without any.
quint8 specialKeyCode(QStringView entry);

}  // namespace velmorin
