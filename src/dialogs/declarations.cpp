/*
 * Holds the constant table of every command dialog's declaration, one entry per opcode in toolbox
 * order, built at compile time by consteval helpers that fix the shared layout: labels in the top
 * row, inputs in the row below, and name fields limited to 10 characters. Each entry's build
 * lambda turns the Fields read from the dialog's controls into a task-list line through the
 * write:: functions. Static asserts check the table's size and order against the opcodes, and
 * check that each comparison rule or pointer display names a declared control of the right sort,
 * so a bad entry stops the build. declaration() looks an opcode up in the table, and listEntries()
 * and listDefault() supply each drop-down's contents and first selection.
 */
#include "dialogs/declaration.h"

#include "language/keepstore.h"
#include "language/lineformat.h"
#include "language/linewriters.h"
#include "language/number.h"

#include <string_view>

namespace velmorin::dialogs {

namespace {

// Indexed by Frame, like kKindOptions below, so both arrays must keep the enum's A, B, C order:
// Frame::B gives "FrameB" with "OptionB".
constexpr const char* kFrames[] = {"FrameA", "FrameB", "FrameC"};
constexpr const char* kKindOptions[] = {"OptionA", "OptionB", "OptionC"};

// The frame of a kind group: frame A holds OptionA, and so on.
enum class Frame : quint8 { A, B, C };

// A kind group with its frame and option names taken from the arrays above; a field keeps its text
// on a kind change unless EmptyField is passed.
consteval KindGroup kindGroup(Frame frame, Kinds choosable,
                              OnKindChange onChange = OnKindChange::KeepField) {
    // Frame A, B and C give the indices 0, 1 and 2.
    const auto i = static_cast<std::size_t>(frame);
    return {.frame = kFrames[i],
            .option = kKindOptions[i],
            .choosable = choosable,
            .onChange = onChange};
}

// The label over an input; they all stand in the top row.
consteval Label label(const char* name, std::u16string_view caption, int left, int width = 1695) {
    // Every label has top 120 and height 255; only its left and width vary. For example,
    // label("Label2", …, 1920) sits at (1920, 120, 1695, 255).
    return {.name = name, .caption = caption, .at = {left, 120, width, 255}};
}

// The place of a text field in the row of inputs.
consteval Twips fieldAt(int left, int width = 1695) {
    // Text fields stand at top 360 and are 270 high; drop-downs share that top but are 300 high.
    return {left, 360, width, 270};
}

// A field that takes only a variable (or label) name, at most 10 characters.
consteval TextField nameField(const char* name, int left, std::optional<KindGroup> kinds,
                              int width = 1695) {
    // Role stays RequiredInput and cutKinds stays kNoKinds, so the 10-character maxLength is the
    // only length limit.
    return {.name = name,
            .at = fieldAt(left, width),
            .maxLength = 10,
            .filter = Filter::VariableName,
            .kinds = kinds};
}

// A name or a whole number, at most 10 characters; choosing another kind empties the field.
consteval TextField nameOrNumberField(const char* name, int left, Frame frame) {
    // The group allows only the name and number kinds, so the string option shows disabled, and
    // KindDependent makes the key filter follow the chosen kind.
    return {.name = name,
            .at = fieldAt(left),
            .maxLength = 10,
            .filter = Filter::KindDependent,
            .kinds = kindGroup(frame, kNameOrNumber, OnKindChange::EmptyField)};
}

// A drop-down in the input row; width defaults to the 1695 that fields and labels use, and
// narrower lists such as Cal's operator list pass their own.
consteval DropDown list(const char* name, int left, ListKind kind, int width = 1695) {
    return {.name = name, .at = {left, 360, width, 300}, .list = kind};
}

// Chooses between a one-name dialog with a name-only kind group under its field and one with no
// group, which the label commands use.
enum class NameKinds : quint8 {
    NameOnly,  // a kind group where only the name kind can be chosen
    None,      // no kind group: a label name
};

// The shape several commands share: one name field under its label, and the preview.
struct OneName {
    Opcode opcode;
    std::u16string_view caption;
    std::u16string_view prompt;  // the label over the field
    BuildTextAdd build;
    NameKinds kinds = NameKinds::NameOnly;
    Placement placement = Placement::ByWindowSystem;
};

consteval DialogDeclaration oneNameDialog(const OneName& d) {
    // NameOnly gives the taller 2790 client and a Frame A group that offers only the name kind;
    // None gives 1710 and a bare field.
    const bool grouped = d.kinds == NameKinds::NameOnly;
    return {
        .opcode = d.opcode,
        .caption = d.caption,
        .width = 3750,
        .height = grouped ? 2790 : 1710,  // room for the kind group under the field
        .placement = d.placement,
        .labels = {label("Label1", d.prompt, 120)},
        .previewLabel = "Label2",
        .texts = {nameField(
            "Text1", 120, grouped ? std::optional(kindGroup(Frame::A, kNameOnly)) : std::nullopt)},
        .build = d.build};
}

QChar sign(const QString& choice) {
    // An unselected or empty list choice gives a null QChar rather than reading the first
    // character of an empty string.
    return choice.isEmpty() ? QChar() : choice.front();
}

// In toolbox order.
constexpr auto kDeclarations = std::to_array<DialogDeclaration>({
    // Variables
    oneNameDialog({.opcode = Opcode::Var,
                   .caption = u"変数を準備",
                   .prompt = u"新規変数名",
                   .build = [](const Fields& f) { return write::Var(f.text[0]); }}),
    {.opcode = Opcode::Mov,
     .caption = u"変数の値を変更",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"値を変更する変数名", 120), label("Label2", u"変更する値", 1920)},
     .previewLabel = "Label3",
     .texts = {nameField("Text1", 120, kindGroup(Frame::A, kNameOnly)),
               {.name = "Text2",
                .at = fieldAt(1920),
                .filter = Filter::KindDependent,
                .cutKinds = kNameOrNumber,
                .kinds = kindGroup(Frame::B, kAllKinds, OnKindChange::EmptyField)}},
     .build =
         [](const Fields& f) {
             // f.kind[1] is the kind chosen under Text2; the name kind, and any other value, falls
             // to default and writes a variable-to-variable move.
             switch (f.kind[1]) {
                 case NumberKind:
                     // The typed digits as a number: "007" gives 7, an empty field 0.
                     return write::MovNumber(f.text[0], numberText(readNumber(f.text[1])));
                 // The text goes to MovString as typed, whereas If's build quotes its string
                 // operand itself.
                 case StringKind:
                     return write::MovString(f.text[0], f.text[1]);
                 default:
                     return write::MovVariable(f.text[0], f.text[1]);
             }
         }},
    {.opcode = Opcode::Inc,
     .caption = u"変数の値を増減",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"値を増減する変数名", 120), label("Label2", u"増減する量", 1920)},
     .previewLabel = "Label3",
     .texts = {nameField("Text1", 120, kindGroup(Frame::A, kNameOnly))},
     .lists = {list("Combo1", 1920, ListKind::IncAmounts)},
     .build = [](const Fields& f) { return write::Inc(f.text[0], f.choice[0]); }},
    {.opcode = Opcode::Psh,
     .caption = u"変数の値を待避",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"値を待避させる変数名", 120, 1815),
                label("Label2", u"変数保管庫の段", 2040)},
     .previewLabel = "Label3",
     .texts = {nameField("Text1", 120, kindGroup(Frame::A, kNameOnly), 1815)},
     .lists = {list("Combo1", 2040, ListKind::KeepRows)},
     .build = [](const Fields& f) { return write::Psh(f.text[0], f.choice[0]); }},
    {.opcode = Opcode::Pop,
     .caption = u"変数の値を復帰",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"変数保管庫の段", 120),
                label("Label2", u"値を受け取る変数名", 1920)},
     .previewLabel = "Label3",
     .texts = {nameField(
         "Text1", 1920, KindGroup{.frame = "Frame1", .option = "OptionA", .choosable = kNameOnly})},
     .lists = {list("Combo1", 120, ListKind::KeepRows)},
     .build = [](const Fields& f) { return write::Pop(f.choice[0], f.text[0]); }},
    {.opcode = Opcode::Swp,
     .caption = u"変数の値を入替",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"入れ替える変数名１", 120),
                label("Label2", u"入れ替える変数名２", 1920)},
     .previewLabel = "Label3",
     .texts = {nameField("Text1", 120, kindGroup(Frame::A, kNameOnly)),
               nameField("Text2", 1920, kindGroup(Frame::B, kNameOnly))},
     .build = [](const Fields& f) { return write::Swp(f.text[0], f.text[1]); }},
    oneNameDialog({.opcode = Opcode::Abs,
                   .caption = u"変数を絶対値に変換",
                   .prompt = u"変換する変数名",
                   .build = [](const Fields& f) { return write::Abs(f.text[0]); }}),
    oneNameDialog({.opcode = Opcode::Neg,
                   .caption = u"変数の正負を切替",
                   .prompt = u"変換する変数名",
                   .build = [](const Fields& f) { return write::Neg(f.text[0]); },
                   .placement = Placement::Fixed}),
    // Calculation
    {.opcode = Opcode::Cal,
     .caption = u"演算処理",
     .width = 7710,
     .height = 2790,
     .labels = {label("Label1", u"計算内容", 120, 4335),
                label("Label2", u"計算結果の受取変数", 4560)},
     .previewLabel = "Label3",
     .texts = {nameOrNumberField("Text1", 120, Frame::A),
               nameOrNumberField("Text2", 2760, Frame::B),
               nameField("Text3", 4560, kindGroup(Frame::C, kNameOnly))},
     .lists = {list("Combo1", 1920, ListKind::Operators, 735)},
     .previewWidth = 6135,
     .build =
         [](const Fields& f) {
             // sign() takes the operator's first character; Text1 and Text2 are the operands and
             // Text3 is the variable that receives the result.
             return write::Cal(f.text[0], sign(f.choice[0]), f.text[1], f.text[2]);
         }},
    // Mouse
    {.opcode = Opcode::Pos,
     .caption = u"マウスの座標を変更",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"マウスのＸ座標", 120),
                label("Label2", u"マウスのＹ座標", 1920),
                {.name = "Label3", .caption = u"マウスの現在座標", .at = {3720, 1320, 1695, 255}}},
     .previewLabel = "Label4",
     .texts = {nameOrNumberField("Text1", 120, Frame::A),
               nameOrNumberField("Text2", 1920, Frame::B),
               {.name = "Text3", .at = {3720, 1560, 1695, 270}, .role = FieldRole::Display}},
     .build = [](const Fields& f) { return write::Pos(f.text[0], f.text[1]); },
     .pointerDisplay = PointerDisplay{.display = "Text3"}},
    {.opcode = Opcode::Clk,
     .caption = u"マウスクリック",
     .width = 3750,
     .height = 1710,
     .labels = {label("Label1", u"ボタンの種類", 120)},
     .previewLabel = "Label2",
     .lists = {list("Combo1", 120, ListKind::Buttons)},
     .build = [](const Fields& f) { return write::Clk(f.choice[0]); }},
    // Flow
    oneNameDialog({.opcode = Opcode::Lbl,
                   .caption = u"ラベルの新規作成",
                   .prompt = u"新規ラベル名",
                   .build = [](const Fields& f) { return write::Lbl(f.text[0]); },
                   .kinds = NameKinds::None}),
    oneNameDialog({.opcode = Opcode::Jmp,
                   .caption = u"処理順の変更",
                   .prompt = u"ジャンプ先ラベル名",
                   .build = [](const Fields& f) { return write::Jmp(f.text[0]); },
                   .kinds = NameKinds::None}),
    {.opcode = Opcode::If,
     .caption = u"条件分岐",
     .width = 7710,
     .height = 2790,
     .labels = {label("Label1", u"分岐の条件", 120, 4335),
                label("Label2", u"ジャンプ先ラベル名", 4560)},
     .previewLabel = "Label3",
     .texts = {nameField("Text1", 120, kindGroup(Frame::A, kNameOnly)),
               {.name = "Text2",
                .at = fieldAt(2760),
                .filter = Filter::KindDependent,
                .cutKinds = kNameOrNumber,
                .kinds = kindGroup(Frame::B, kAllKinds, OnKindChange::EmptyField)},
               nameField("Text3", 4560, std::nullopt)},
     .lists = {list("Combo1", 1920, ListKind::Comparisons, 735)},
     .build =
         [](const Fields& f) {
             // The right operand starts as typed and is rewritten below according to the kind
             // chosen under Text2.
             QString right = f.text[1];
             // A number is normalised only when text is present, so an empty number field stays
             // empty here, where Mov's would become 0. A string is quoted even when empty.
             if (f.kind[1] == NumberKind && !right.isEmpty())
                 right = numberText(readNumber(right));
             else if (f.kind[1] == StringKind)
                 right = quotedString(right);
             // Text1 is the compared variable, the sign comes from Combo1, and Text3 is the label
             // to jump to.
             return write::If(f.text[0], sign(f.choice[0]), right, f.text[2]);
         },
     .comparisonRule = ComparisonRule{.compared = "Text2", .signs = "Combo1"}},
    // Time
    {.opcode = Opcode::Wai,
     .caption = u"待機時間",
     .width = 3750,
     .height = 2790,
     .labels = {label("Label1", u"待機時間", 120)},
     .previewLabel = "Label2",
     .texts = {nameOrNumberField("Text1", 120, Frame::A)},
     .build = [](const Fields& f) { return write::Wai(f.text[0]); }},
    oneNameDialog({.opcode = Opcode::Tim,
                   .caption = u"現在時刻の取得",
                   .prompt = u"受取変数名",
                   .build = [](const Fields& f) { return write::Tim(f.text[0]); }}),
    oneNameDialog({.opcode = Opcode::Dat,
                   .caption = u"現在日付の取得",
                   .prompt = u"受取変数名",
                   .build = [](const Fields& f) { return write::Dat(f.text[0]); }}),
    // Strings
    {.opcode = Opcode::Cat,
     .caption = u"文字列の追加",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"変数保管庫の段", 120), label("Label2", u"追加文字列", 1920)},
     .previewLabel = "Label3",
     .texts = {{.name = "Text1",
                .at = fieldAt(1920),
                .filter = Filter::KindDependent,
                .cutKinds = kNameOnly,
                .kinds = kindGroup(Frame::A, kNameOrString, OnKindChange::EmptyField)}},
     .lists = {list("Combo1", 120, ListKind::KeepRows)},
     .build =
         [](const Fields& f) {
             // The group offers only the name and string kinds, so string kind appends the literal
             // text and name kind appends a variable; choice[0] is the keep-store row.
             return f.kind[0] == StringKind ? write::CatString(f.choice[0], f.text[0])
                                            : write::CatVariable(f.choice[0], f.text[0]);
         }},
    {.opcode = Opcode::Lr,
     .caption = u"文字列の部分編集",
     .width = 5550,
     .height = 1710,
     .labels = {label("Label1", u"変数保管庫の段", 120, 1335),
                label("Label2", u"どちらから", 1560, 975), label("Label3", u"文字数", 2640, 1335)},
     .previewLabel = "Label4",
     .lists = {list("Combo1", 120, ListKind::KeepRows, 1335),
               list("Combo2", 1560, ListKind::Sides, 975),
               list("Combo3", 2640, ListKind::Counts, 1335)},
     .build = [](const Fields& f) { return write::Lr(f.choice[0], f.choice[1], f.choice[2]); }},
    {.opcode = Opcode::Len,
     .caption = u"文字列の長さを取得",
     .width = 5550,
     .height = 2790,
     .labels = {label("Label1", u"変数保管庫の段", 120), label("Label2", u"受取変数名", 1920)},
     .previewLabel = "Label3",
     .texts = {nameField("Text1", 1920, kindGroup(Frame::A, kNameOnly))},
     .lists = {list("Combo1", 120, ListKind::KeepRows)},
     .build = [](const Fields& f) { return write::Len(f.choice[0], f.text[0]); }},
    oneNameDialog({.opcode = Opcode::SV,
                   .caption = u"文字列・数値の変換",
                   .prompt = u"変換する変数名",
                   .build = [](const Fields& f) { return write::SV(f.text[0]); }}),
    // Keys
    {.opcode = Opcode::Och,
     .caption = u"文字の自動入力",
     .width = 3750,
     .height = 1710,
     .labels = {label("Label1", u"入力文字", 120)},
     .previewLabel = "Label2",
     .lists = {list("Combo1", 120, ListKind::Characters)},
     .build = [](const Fields& f) { return write::Och(f.choice[0]); }},
    {.opcode = Opcode::Ost,
     .caption = u"文字列の自動入力",
     .width = 3750,
     .height = 1710,
     .labels = {label("Label1", u"入力する文字列", 120)},
     .previewLabel = "Label12",
     .texts =
         {{.name = "Text1", .at = fieldAt(120), .maxLength = 128, .filter = Filter::UpperAlnum}},
     .build = [](const Fields& f) { return write::Ost(f.text[0]); }},
    {.opcode = Opcode::Osp,
     .caption = u"特殊キーの自動入力",
     .width = 3750,
     .height = 1710,
     .labels = {label("Label1", u"特殊キーの選択", 120, 1815)},
     .previewLabel = "Label2",
     .lists = {list("Combo1", 120, ListKind::SpecialKeys, 1815)},
     .build = [](const Fields& f) { return write::Osp(f.choice[0]); }},
    // System
    {.opcode = Opcode::Dst,
     .caption = u"アクティブウインドウの破棄",
     .width = 3750,
     .height = 1710,
     .previewLabel = "Label1",
     .options =
         {{.name = "Option1", .caption = u"ウインドウを破棄する", .at = {120, 120, 2175, 180}}},
     .build = [](const Fields&) { return write::Dst(); }},
    {.opcode = Opcode::Cls,
     .caption = u"クリップボードへ文字列を送信",
     .width = 3750,
     .height = 1710,
     .labels = {label("Label1", u"変数保管庫の段", 120)},
     .previewLabel = "Label2",
     .lists = {list("Combo1", 120, ListKind::KeepRows)},
     .build = [](const Fields& f) { return write::Cls(f.choice[0]); }},
    {.opcode = Opcode::Bin,
     .caption = u"バイナリ操作",
     .width = 7710,
     .height = 2790,
     .placement = Placement::Fixed,
     .labels = {label("Label1", u"変数保管庫の段", 120, 1335), label("Label2", u"開始地点", 1560),
                label("Label3", u"変数名", 3360), label("Label4", u"編集内容", 5160, 1095)},
     .previewLabel = "Label5",
     .texts = {nameField("Text1", 1560, kindGroup(Frame::A, kNameOnly, OnKindChange::EmptyField)),
               nameField("Text2", 3360, kindGroup(Frame::B, kNameOnly, OnKindChange::EmptyField))},
     .lists = {list("Combo1", 120, ListKind::KeepRows, 1335)},
     .options = {{.name = "OptionC_0", .caption = u"読み込み", .at = {5160, 360, 1095, 180}},
                 {.name = "OptionC_1", .caption = u"書き込み", .at = {5160, 600, 1095, 180}}},
     .build =
         [](const Fields& f) {
             // Index 1 (OptionC_1) writes; 0, which Fields.option starts as, and any other value
             // read.
             return f.option == 1 ? write::BinWrite(f.choice[0], f.text[0], f.text[1])
                                  : write::BinRead(f.choice[0], f.text[0], f.text[1]);
         }},
    {.opcode = Opcode::Sht,
     .caption = u"パソコンの電源を落とす",
     .width = 3750,
     .height = 1710,
     .previewLabel = "Label1",
     .options =
         {{.name = "Option1", .caption = u"パソコンの電源を落とす", .at = {120, 120, 2295, 180}}},
     .build = [](const Fields&) { return write::Sht(); }},
    {.opcode = Opcode::Fin,
     .caption = u"アプリケーションの終了",
     .width = 4110,
     .height = 1710,
     .placement = Placement::Fixed,
     .previewLabel = "Label1",
     .options = {{.name = "Option1",
                  .caption = u"アプリケーションを終了する",
                  .at = {120, 120, 2655, 180}}},
     .previewLabelWidth = 3735,
     .build = [](const Fields&) { return write::Fin(); }},
});

// Checks that each entry's opcode cast to an index equals its position, which is what lets
// declaration() find an opcode's entry by index.
consteval bool inToolboxOrder() {
    for (std::size_t i = 0; i < kDeclarations.size(); ++i) {
        if (static_cast<std::size_t>(kDeclarations[i].opcode) != i)
            return false;
    }
    return true;
}
// kCommandCount also sizes CommandWindows' dialog array, so the table, the opcodes and that array
// must agree in length.
static_assert(kDeclarations.size() == kCommandCount, "one declaration per command");
static_assert(inToolboxOrder(), "the declarations must follow the toolbox order");

// A linear search that compares the name's characters, not pointers, and returns the first match,
// or nullptr when no field has that name; constexpr lets the static check below use it.
constexpr const TextField* textNamed(const DialogDeclaration& d, std::string_view name) {
    for (const TextField& field : d.texts) {
        if (name == field.name)
            return &field;
    }
    return nullptr;
}

// The same search over the drop-downs, with nullptr when no list has the name.
constexpr const DropDown* listNamed(const DialogDeclaration& d, std::string_view name) {
    for (const DropDown& list : d.lists) {
        if (name == list.name)
            return &list;
    }
    return nullptr;
}

// A hook names controls the dialog declares, and of the kind it works on.
consteval bool hooksNameTheirControls() {
    for (const DialogDeclaration& d : kDeclarations) {
        if (d.comparisonRule) {
            // For If, the rule names Text2, whose group is kAllKinds (1|2|4 = 7), so (7 >> 2) & 1
            // is 1, and Combo1, which is a Comparisons list, so the check passes.
            const TextField* compared = textNamed(d, d.comparisonRule->compared);
            const DropDown* signs = listNamed(d, d.comparisonRule->signs);
            if (!compared || !compared->kinds ||
                ((compared->kinds->choosable >> StringKind) & 1u) == 0 || !signs ||
                signs->list != ListKind::Comparisons) {
                return false;
            }
        }
        if (d.pointerDisplay) {
            // Pos names Text3, declared with role Display; a missing or typed-in field would fail
            // the build.
            const TextField* display = textNamed(d, d.pointerDisplay->display);
            if (!display || display->role != FieldRole::Display)
                return false;
        }
    }
    return true;
}
static_assert(hooksNameTheirControls(), "a hook must name a declared control of its kind");

}  // namespace

const DialogDeclaration& declaration(Opcode opcode) {
    // at() throws std::out_of_range for an opcode outside the table rather than returning some
    // other dialog's declaration.
    return kDeclarations.at(static_cast<std::size_t>(opcode));
}

QStringList listEntries(ListKind list) {
    QStringList entries;
    switch (list) {
        case ListKind::KeepRows:
            // One entry per keep-store row, "0" up to KeepStore::kRows − 1.
            for (int i = 0; i < KeepStore::kRows; ++i)
                entries.append(QString::number(i));
            break;
        case ListKind::IncAmounts:
            // 2001 entries from −1000 to 1000; listDefault's index 1000 selects −1000 + 1000 =
            // "0".
            for (int i = -1000; i <= 1000; ++i)
                entries.append(QString::number(i));
            break;
        case ListKind::Operators:
            // Each sign becomes a one-character entry, which Cal's sign() later takes back as a
            // QChar.
            for (char16_t c : kCalcSigns)
                entries.append(QString(QChar(c)));
            break;
        case ListKind::Comparisons:
            for (char16_t c : kCompareSigns)
                entries.append(QString(QChar(c)));
            break;
        case ListKind::Buttons:
            entries = {choice::kLeftButton.toString(), choice::kRightButton.toString()};
            break;
        case ListKind::Sides:
            entries = {choice::kLeftSide.toString(), choice::kRightSide.toString()};
            break;
        case ListKind::Counts:
            // Character counts from 1 to 99; index 0 selected at Load is "1".
            for (int i = 1; i <= 99; ++i)
                entries.append(QString::number(i));
            break;
        case ListKind::Characters:
            // "0"–"9" and "A"–"Z": the characters whose codes are their keys' codes.
            for (char16_t c = u'0'; c <= u'Z'; ++c) {
                // The run from '0' to 'Z' also holds the seven characters from ':' to '@'; this
                // test skips them and leaves 36 entries.
                if (c <= u'9' || c >= u'A')
                    entries.append(QString(QChar(c)));
            }
            break;
        case ListKind::SpecialKeys:
            for (std::u16string_view entry : kSpecialKeys)
                entries.append(
                    QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size())));
            break;
    }
    return entries;
}

int listDefault(ListKind list) {
    // Every list but IncAmounts starts at its first entry.
    return list == ListKind::IncAmounts ? 1000 : 0;
}

}  // namespace velmorin::dialogs
