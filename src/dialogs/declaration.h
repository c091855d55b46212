#pragma once

#include "language/commands.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

// Each command dialog is declared, not written: its controls, their places, filters and lists,
// and the line its preview builds. One dialog class (commanddialog.h) makes any of them. The
// declarations are constant data, so the build itself checks their order and their cross-names.
namespace velmorin::dialogs {

// Left, top, width, height in twips.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A few controls of one kind, fixed when the program is built. (A std::vector cannot outlive the
// constant evaluation that checks the declarations.)
template <typename T, std::size_t Capacity>
class FixedList {
public:
    constexpr FixedList() = default;
    // More items than the capacity fail the build: at() throws, which no constant allows.
    consteval FixedList(std::initializer_list<T> items) {
        for (const T& item : items)
            m_items.at(m_size++) = item;
    }

    constexpr const T* begin() const { return m_items.data(); }
    constexpr const T* end() const { return m_items.data() + m_size; }
    constexpr std::size_t size() const { return m_size; }
    constexpr bool empty() const { return m_size == 0; }
    constexpr const T& operator[](std::size_t i) const { return m_items[i]; }

private:
    std::array<T, Capacity> m_items{};
    std::size_t m_size = 0;
};

enum class Filter : quint8 {
    None,
    VariableName,   // "a"–"z"; capitals folded to small letters
    KindDependent,  // variable-name, number or string filter by the chosen kind
    UpperAlnum,     // "A"–"Z" and "0"–"9"; small letters folded to capitals
};

enum Kind : int { NameKind = 0, NumberKind = 1, StringKind = 2 };

// A set of kinds: bit k stands for kind k.
using Kinds = unsigned;
inline constexpr Kinds kNoKinds = 0;
inline constexpr Kinds kNameOnly = 1u << NameKind;
inline constexpr Kinds kNameOrNumber = kNameOnly | 1u << NumberKind;
inline constexpr Kinds kNameOrString = kNameOnly | 1u << StringKind;
inline constexpr Kinds kAllKinds = kNameOrNumber | 1u << StringKind;

enum class OnKindChange : quint8 {
    KeepField,   // the group has no handler: the field keeps its text
    EmptyField,  // choosing another kind empties the field
};

// A frame "入力種別" with the three kind options under a text field.
struct KindGroup {
    const char* frame;   // "FrameA" (or "Frame1")
    const char* option;  // "OptionA": the options are OptionA_0 … OptionA_2
    Kinds choosable;     // the others are shown disabled
    OnKindChange onChange = OnKindChange::KeepField;
};

enum class FieldRole : quint8 {
    RequiredInput,  // typed into; OK refuses while it is empty
    Display,        // locked: the dialog writes it, nothing is typed
};

struct TextField {
    const char* name;  // "Text1"
    Twips at;
    int maxLength = 0;  // 0: no fixed maximum
    Filter filter = Filter::None;
    Kinds cutKinds = kNoKinds;  // the kinds in which the text is cut to 10 characters
    FieldRole role = FieldRole::RequiredInput;
    std::optional<KindGroup> kinds{};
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

enum class Placement : quint8 {
    ByWindowSystem,
    Fixed,  // the client area opens at (2760, 3675) on the screen
};

// If*: while `compared` is in string kind, the list `signs` allows only "＝" and "≠", and a
// change of that field's kind selects the first sign again.
struct ComparisonRule {
    const char* compared;  // a text field with a kind group
    const char* signs;     // a drop-down list of comparisons
};

// Pos: the locked field `display` shows the pointer every 100 ms.
struct PointerDisplay {
    const char* display;
};

struct DialogDeclaration {
    Opcode opcode;
    std::u16string_view caption;
    int width;  // client area, twips
    int height;
    Placement placement = Placement::ByWindowSystem;
    FixedList<Label, 4> labels{};  // the captions over the inputs
    const char* previewLabel;      // the label "追加内容" over the preview
    FixedList<TextField, 3> texts{};
    FixedList<DropDown, 3> lists{};
    FixedList<Option, 2> options{};
    std::optional<int> previewWidth{};  // TextAdd's width where it is not the client's less 255
    std::optional<int> previewLabelWidth{};  // the label's width where it is not TextAdd's
    BuildTextAdd build;
    std::optional<ComparisonRule> comparisonRule{};
    std::optional<PointerDisplay> pointerDisplay{};

    constexpr int textAddWidth() const { return previewWidth.value_or(width - 255); }
    constexpr int textAddLabelWidth() const { return previewLabelWidth.value_or(textAddWidth()); }
};

// The declaration of one command's dialog.
const DialogDeclaration& declaration(Opcode opcode);

// The entries of a drop-down list and the one selected at Load.
QStringList listEntries(ListKind list);
int listDefault(ListKind list);

}  // namespace velmorin::dialogs
