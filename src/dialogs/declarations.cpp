#include "dialogs/declaration.h"

#include "language/lineformat.h"
#include "language/linewriters.h"
#include "language/number.h"

namespace velmorin::dialogs {

namespace {

constexpr unsigned kNameOnly = 1u << NameKind;
constexpr unsigned kNameOrNumber = kNameOnly | 1u << NumberKind;
constexpr unsigned kNameOrString = kNameOnly | 1u << StringKind;
constexpr unsigned kAllKinds = kNameOrNumber | 1u << StringKind;

Label label(const char* name, std::u16string_view caption, int left, int width = 1695) {
    return {name, caption, {left, 120, width, 255}};
}

// The caption label over the preview; its place follows from the dialog's size.
Label previewLabel(const char* name) {
    return {name, u"追加内容", {120, -1, 0, 255}};
}

KindGroup group(char letter, unsigned choosable, bool empties) {
    static const char* const frames[] = {"FrameA", "FrameB", "FrameC"};
    static const char* const options[] = {"OptionA", "OptionB", "OptionC"};
    const int i = letter - 'A';
    return {frames[i], options[i], choosable, empties};
}

// A field that takes only a variable (or label) name, at most 10 characters.
TextField nameField(const char* name, int left, std::optional<KindGroup> kinds, int width = 1695) {
    return {name, {left, 360, width, 270}, 10, Filter::VariableName, 0, true, false, kinds};
}

// A field whose kind option group switches its filter.
TextField kindField(const char* name, int left, int maxLength, unsigned cutKinds, KindGroup kinds) {
    return {name, {left, 360, 1695, 270}, maxLength, Filter::KindDependent, cutKinds, true, false,
            kinds};
}

DropDown list(const char* name, int left, ListKind kind, int width = 1695) {
    return {name, {left, 360, width, 300}, kind};
}

QChar sign(const QString& choice) {
    return choice.isEmpty() ? QChar() : choice.front();
}

std::vector<DialogDeclaration> build() {
    std::vector<DialogDeclaration> d;
    // Variables
    d.push_back({Opcode::Var,
                 u"変数を準備",
                 3750,
                 2790,
                 false,
                 {label("Label1", u"新規変数名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Var(f.text[0]); }});
    d.push_back({Opcode::Mov,
                 u"変数の値を変更",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"値を変更する変数名", 120), label("Label2", u"変更する値", 1920),
                  previewLabel("Label3")},
                 {nameField("Text1", 120, group('A', kNameOnly, false)),
                  kindField("Text2", 1920, 0, kNameOrNumber, group('B', kAllKinds, true))},
                 {},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) {
                     switch (f.kind[1]) {
                         case NumberKind:
                             // The typed digits as a number: "007" gives 7, an empty field 0.
                             return write::MovNumber(f.text[0], numberText(readNumber(f.text[1])));
                         case StringKind:
                             return write::MovString(f.text[0], f.text[1]);
                         default:
                             return write::MovVariable(f.text[0], f.text[1]);
                     }
                 }});
    d.push_back({Opcode::Inc,
                 u"変数の値を増減",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"値を増減する変数名", 120), label("Label2", u"増減する量", 1920),
                  previewLabel("Label3")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {list("Combo1", 1920, ListKind::IncAmounts)},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) { return write::Inc(f.text[0], f.choice[0]); }});
    d.push_back({Opcode::Psh,
                 u"変数の値を待避",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"値を待避させる変数名", 120, 1815),
                  label("Label2", u"変数保管庫の段", 2040), previewLabel("Label3")},
                 {nameField("Text1", 120, group('A', kNameOnly, false), 1815)},
                 {list("Combo1", 2040, ListKind::KeepRows)},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) { return write::Psh(f.text[0], f.choice[0]); }});
    d.push_back({Opcode::Pop,
                 u"変数の値を復帰",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"変数保管庫の段", 120),
                  label("Label2", u"値を受け取る変数名", 1920), previewLabel("Label3")},
                 {nameField("Text1", 1920, KindGroup{"Frame1", "OptionA", kNameOnly, false})},
                 {list("Combo1", 120, ListKind::KeepRows)},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) { return write::Pop(f.choice[0], f.text[0]); }});
    d.push_back({Opcode::Swp,
                 u"変数の値を入替",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"入れ替える変数名１", 120),
                  label("Label2", u"入れ替える変数名２", 1920), previewLabel("Label3")},
                 {nameField("Text1", 120, group('A', kNameOnly, false)),
                  nameField("Text2", 1920, group('B', kNameOnly, false))},
                 {},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) { return write::Swp(f.text[0], f.text[1]); }});
    d.push_back({Opcode::Abs,
                 u"変数を絶対値に変換",
                 3750,
                 2790,
                 false,
                 {label("Label1", u"変換する変数名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Abs(f.text[0]); }});
    d.push_back({Opcode::Neg,
                 u"変数の正負を切替",
                 3750,
                 2790,
                 true,
                 {label("Label1", u"変換する変数名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Neg(f.text[0]); }});
    // Calculation
    d.push_back({Opcode::Cal,
                 u"演算処理",
                 7710,
                 2790,
                 false,
                 {label("Label1", u"計算内容", 120, 4335),
                  label("Label2", u"計算結果の受取変数", 4560), previewLabel("Label3")},
                 {kindField("Text1", 120, 10, 0, group('A', kNameOrNumber, true)),
                  kindField("Text2", 2760, 10, 0, group('B', kNameOrNumber, true)),
                  nameField("Text3", 4560, group('C', kNameOnly, false))},
                 {list("Combo1", 1920, ListKind::Operators, 735)},
                 {},
                 6135,
                 6135,
                 [](const Fields& f) {
                     return write::Cal(f.text[0], sign(f.choice[0]), f.text[1], f.text[2]);
                 }});
    // Mouse
    {
        TextField display{"Text3", {3720, 1560, 1695, 270}, 0, Filter::None, 0, false, true, {}};
        d.push_back({Opcode::Pos,
                     u"マウスの座標を変更",
                     5550,
                     2790,
                     false,
                     {label("Label1", u"マウスのＸ座標", 120),
                      label("Label2", u"マウスのＹ座標", 1920),
                      {"Label3", u"マウスの現在座標", {3720, 1320, 1695, 255}},
                      previewLabel("Label4")},
                     {kindField("Text1", 120, 10, 0, group('A', kNameOrNumber, true)),
                      kindField("Text2", 1920, 10, 0, group('B', kNameOrNumber, true)), display},
                     {},
                     {},
                     5295,
                     5295,
                     [](const Fields& f) { return write::Pos(f.text[0], f.text[1]); },
                     Extra::PointerDisplay});
    }
    d.push_back({Opcode::Clk,
                 u"マウスクリック",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"ボタンの種類", 120), previewLabel("Label2")},
                 {},
                 {list("Combo1", 120, ListKind::Buttons)},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Clk(f.choice[0]); }});
    // Flow
    d.push_back({Opcode::Lbl,
                 u"ラベルの新規作成",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"新規ラベル名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, std::nullopt)},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Lbl(f.text[0]); }});
    d.push_back({Opcode::Jmp,
                 u"処理順の変更",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"ジャンプ先ラベル名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, std::nullopt)},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Jmp(f.text[0]); }});
    d.push_back({Opcode::If,
                 u"条件分岐",
                 7710,
                 2790,
                 false,
                 {label("Label1", u"分岐の条件", 120, 4335),
                  label("Label2", u"ジャンプ先ラベル名", 4560), previewLabel("Label3")},
                 {nameField("Text1", 120, group('A', kNameOnly, false)),
                  kindField("Text2", 2760, 0, kNameOrNumber, group('B', kAllKinds, true)),
                  nameField("Text3", 4560, std::nullopt)},
                 {list("Combo1", 1920, ListKind::Comparisons, 735)},
                 {},
                 7455,
                 7455,
                 [](const Fields& f) {
                     QString right = f.text[1];
                     if (f.kind[1] == NumberKind && !right.isEmpty())
                         right = numberText(readNumber(right));
                     else if (f.kind[1] == StringKind)
                         right = quotedString(right);
                     return write::If(f.text[0], sign(f.choice[0]), right, f.text[2]);
                 },
                 Extra::ComparisonRule});
    // Time
    d.push_back({Opcode::Wai,
                 u"待機時間",
                 3750,
                 2790,
                 false,
                 {label("Label1", u"待機時間", 120), previewLabel("Label2")},
                 {kindField("Text1", 120, 10, 0, group('A', kNameOrNumber, true))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Wai(f.text[0]); }});
    d.push_back({Opcode::Tim,
                 u"現在時刻の取得",
                 3750,
                 2790,
                 false,
                 {label("Label1", u"受取変数名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Tim(f.text[0]); }});
    d.push_back({Opcode::Dat,
                 u"現在日付の取得",
                 3750,
                 2790,
                 false,
                 {label("Label1", u"受取変数名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Dat(f.text[0]); }});
    // Strings
    d.push_back({Opcode::Cat,
                 u"文字列の追加",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"変数保管庫の段", 120), label("Label2", u"追加文字列", 1920),
                  previewLabel("Label3")},
                 {kindField("Text1", 1920, 0, kNameOnly, group('A', kNameOrString, true))},
                 {list("Combo1", 120, ListKind::KeepRows)},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) {
                     return f.kind[0] == StringKind ? write::CatString(f.choice[0], f.text[0])
                                                    : write::CatVariable(f.choice[0], f.text[0]);
                 }});
    d.push_back(
        {Opcode::Lr,
         u"文字列の部分編集",
         5550,
         1710,
         false,
         {label("Label1", u"変数保管庫の段", 120, 1335), label("Label2", u"どちらから", 1560, 975),
          label("Label3", u"文字数", 2640, 1335), previewLabel("Label4")},
         {},
         {list("Combo1", 120, ListKind::KeepRows, 1335), list("Combo2", 1560, ListKind::Sides, 975),
          list("Combo3", 2640, ListKind::Counts, 1335)},
         {},
         5295,
         5295,
         [](const Fields& f) { return write::Lr(f.choice[0], f.choice[1], f.choice[2]); }});
    d.push_back({Opcode::Len,
                 u"文字列の長さを取得",
                 5550,
                 2790,
                 false,
                 {label("Label1", u"変数保管庫の段", 120), label("Label2", u"受取変数名", 1920),
                  previewLabel("Label3")},
                 {nameField("Text1", 1920, group('A', kNameOnly, false))},
                 {list("Combo1", 120, ListKind::KeepRows)},
                 {},
                 5295,
                 5295,
                 [](const Fields& f) { return write::Len(f.choice[0], f.text[0]); }});
    d.push_back({Opcode::SV,
                 u"文字列・数値の変換",
                 3750,
                 2790,
                 false,
                 {label("Label1", u"変換する変数名", 120), previewLabel("Label2")},
                 {nameField("Text1", 120, group('A', kNameOnly, false))},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::SV(f.text[0]); }});
    // Keys
    d.push_back({Opcode::Och,
                 u"文字の自動入力",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"入力文字", 120), previewLabel("Label2")},
                 {},
                 {list("Combo1", 120, ListKind::Characters)},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Och(f.choice[0]); }});
    d.push_back({Opcode::Ost,
                 u"文字列の自動入力",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"入力する文字列", 120), previewLabel("Label12")},
                 {{"Text1", {120, 360, 1695, 270}, 128, Filter::UpperAlnum, 0, true, false, {}}},
                 {},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Ost(f.text[0]); }});
    d.push_back({Opcode::Osp,
                 u"特殊キーの自動入力",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"特殊キーの選択", 120, 1815), previewLabel("Label2")},
                 {},
                 {list("Combo1", 120, ListKind::SpecialKeys, 1815)},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Osp(f.choice[0]); }});
    // System
    d.push_back({Opcode::Dst,
                 u"アクティブウインドウの破棄",
                 3750,
                 1710,
                 false,
                 {previewLabel("Label1")},
                 {},
                 {},
                 {{"Option1", u"ウインドウを破棄する", {120, 120, 2175, 180}}},
                 3495,
                 3495,
                 [](const Fields&) { return write::Dst(); }});
    d.push_back({Opcode::Cls,
                 u"クリップボードへ文字列を送信",
                 3750,
                 1710,
                 false,
                 {label("Label1", u"変数保管庫の段", 120), previewLabel("Label2")},
                 {},
                 {list("Combo1", 120, ListKind::KeepRows)},
                 {},
                 3495,
                 3495,
                 [](const Fields& f) { return write::Cls(f.choice[0]); }});
    d.push_back({Opcode::Bin,
                 u"バイナリ操作",
                 7710,
                 2790,
                 true,
                 {label("Label1", u"変数保管庫の段", 120, 1335), label("Label2", u"開始地点", 1560),
                  label("Label3", u"変数名", 3360), label("Label4", u"編集内容", 5160, 1095),
                  previewLabel("Label5")},
                 {nameField("Text1", 1560, group('A', kNameOnly, true)),
                  nameField("Text2", 3360, group('B', kNameOnly, true))},
                 {list("Combo1", 120, ListKind::KeepRows, 1335)},
                 {{"OptionC_0", u"読み込み", {5160, 360, 1095, 180}},
                  {"OptionC_1", u"書き込み", {5160, 600, 1095, 180}}},
                 7455,
                 7455,
                 [](const Fields& f) {
                     return f.option == 1 ? write::BinWrite(f.choice[0], f.text[0], f.text[1])
                                          : write::BinRead(f.choice[0], f.text[0], f.text[1]);
                 }});
    d.push_back({Opcode::Sht,
                 u"パソコンの電源を落とす",
                 3750,
                 1710,
                 false,
                 {previewLabel("Label1")},
                 {},
                 {},
                 {{"Option1", u"パソコンの電源を落とす", {120, 120, 2295, 180}}},
                 3495,
                 3495,
                 [](const Fields&) { return write::Sht(); }});
    d.push_back({Opcode::Fin,
                 u"アプリケーションの終了",
                 4110,
                 1710,
                 true,
                 {previewLabel("Label1")},
                 {},
                 {},
                 {{"Option1", u"アプリケーションを終了する", {120, 120, 2655, 180}}},
                 3855,
                 3735,
                 [](const Fields&) { return write::Fin(); }});
    return d;
}

}  // namespace

const std::vector<DialogDeclaration>& declarations() {
    static const std::vector<DialogDeclaration> all = [] {
        std::vector<DialogDeclaration> list = build();
        Q_ASSERT(list.size() == kCommandCount);
        for (std::size_t i = 0; i < list.size(); ++i)
            Q_ASSERT(static_cast<std::size_t>(list[i].opcode) == i);
        return list;
    }();
    return all;
}

const DialogDeclaration& declaration(Opcode opcode) {
    return declarations().at(static_cast<std::size_t>(opcode));
}

QStringList listEntries(ListKind list) {
    QStringList entries;
    switch (list) {
        case ListKind::KeepRows:
            for (int i = 0; i < 16; ++i)
                entries.append(QString::number(i));
            break;
        case ListKind::IncAmounts:
            for (int i = -1000; i <= 1000; ++i)
                entries.append(QString::number(i));
            break;
        case ListKind::Operators:
            for (char16_t c : kCalcSigns)
                entries.append(QString(QChar(c)));
            break;
        case ListKind::Comparisons:
            for (char16_t c : kCompareSigns)
                entries.append(QString(QChar(c)));
            break;
        case ListKind::Buttons:
            entries = {QStringLiteral(u"左ボタン"), QStringLiteral(u"右ボタン")};
            break;
        case ListKind::Sides:
            entries = {QStringLiteral(u"左"), QStringLiteral(u"右")};
            break;
        case ListKind::Counts:
            for (int i = 1; i <= 99; ++i)
                entries.append(QString::number(i));
            break;
        case ListKind::Characters:
            // "0"–"9" and "A"–"Z": the characters whose codes are their keys' codes.
            for (char16_t c = u'0'; c <= u'Z'; ++c) {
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
    return list == ListKind::IncAmounts ? 1000 : 0;
}

}  // namespace velmorin::dialogs
