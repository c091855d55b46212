#pragma once

#include "language/commands.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// Each command dialog is declared, not written: its controls, their places, filters and lists,
// and the line its preview builds. One dialog class (commanddialog.h) makes any of them.
namespace velmorin::dialogs {

// Left, top, width, height in twips.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Filter : quint8 {
    None,
    VariableName,   // "a"–"z"; capitals folded to small letters
    KindDependent,  // variable-name, number or string filter by the chosen kind
    UpperAlnum,     // "A"–"Z" and "0"–"9"; small letters folded to capitals
};

enum Kind : int { NameKind = 0, NumberKind = 1, StringKind = 2 };

// A frame "入力種別" with the three kind options under a text field.
struct KindGroup {
    const char* frame;   // "FrameA" (or "Frame1")
    const char* option;  // "OptionA": the options are OptionA_0 … OptionA_2
    unsigned choosable;  // bit k: kind k can be chosen; the others are shown disabled
    bool emptiesField;   // choosing another kind empties the field
};

struct TextField {
    const char* name;  // "Text1"
    Twips at;
    int maxLength;  // 0: no fixed maximum
    Filter filter;
    unsigned cutKinds;  // bit k: in kind k the text is cut to 10 characters
    bool required;
    bool display;  // a locked display, not an input
    std::optional<KindGroup> kinds;
};

enum class ListKind : quint8 {
    KeepRows,
    IncAmounts,
    Operators,
    Comparisons,
    Buttons,
    Sides,
    Counts,
    Characters,
    SpecialKeys,
};

struct DropDown {
    const char* name;  // "Combo1"
    Twips at;
    ListKind list;
};

struct Label {
    const char* name;
    std::u16string_view caption;
    Twips at;
};

// A plain option button (Bin's read/write pair, the one-option dialogs' statement).
struct Option {
    const char* name;  // "OptionC_0" or "Option1"
    std::u16string_view caption;
    Twips at;
};

// What a preview is built from: the texts, kinds and list choices of the dialog's controls.
struct Fields {
    std::array<QString, 3> text;    // Text1 … Text3
    std::array<int, 3> kind{};      // the kind chosen under Text1 … Text3
    std::array<QString, 3> choice;  // the selected entries of Combo1 … Combo3
    int option = 0;                 // the chosen one of a plain option pair
};
using BuildTextAdd = QString (*)(const Fields&);

enum class Extra : quint8 {
    None,
    ComparisonRule,  // If*: string kind allows only "＝" and "≠"
    PointerDisplay,  // Pos: Text3 shows the pointer every 100 ms
};

struct DialogDeclaration {
    Opcode opcode;
    std::u16string_view caption;
    int width;  // client area, twips
    int height;
    bool fixedPosition;  // the client area opens at (2760, 3675) on the screen
    // The input labels, and the caption label over the preview (top -1: placed over it).
    std::vector<Label> labels;
    std::vector<TextField> texts;
    std::vector<DropDown> lists;
    std::vector<Option> options;
    int previewWidth;       // TextAdd's width
    int previewLabelWidth;  // the width of the caption label over it
    BuildTextAdd build;
    Extra extra = Extra::None;
};

// The 29 declarations, in toolbox order.
const std::vector<DialogDeclaration>& declarations();
const DialogDeclaration& declaration(Opcode opcode);

// The entries of a drop-down list and the one selected at Load.
QStringList listEntries(ListKind list);
int listDefault(ListKind list);

}  // namespace velmorin::dialogs
