// Each case is a small task file with one kind of fault, and what the checker says of it.

#include "language/checker.h"
#include "language/linewriters.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

// One table row: a name to show when the row fails, the task file as one string per line, and the
// findings expected for it.
struct CheckCase {
    const char* name;
    QStringList lines;
    QStringList expected;  // "LINE: text", lines counted from 1
};

// Turns each finding into the text the table holds, so a failing row prints readably; an empty
// list means the file drew no finding.
QStringList findingsOf(const QStringList& lines) {
    QStringList out;
    // Finding::line counts from 0, hence the +1: the element at index 1 prints as "2: ...".
    for (const checker::Finding& f : checker::check(lines))
        out.append(QStringLiteral("%1: %2").arg(f.line + 1).arg(f.text));
    return out;
}

// Well-formed lines come from the write helpers and broken ones are typed out in full, so each
// fault sits either in a literal line or in a field value handed to a helper.
TEST(Checker, ReportsEveryLineThatWillNotDoWhatItSeems) {
    // Declares a before its use, for cases whose fault lies elsewhere, so a never shows up as
    // undeclared.
    const QString var = write::Var(u"a");
    const CheckCase cases[] = {
        {"a clean list with comments and empty lines",
         {var, write::Lbl(u"l"), write::Inc(u"a", u"1"), QString(), u"// free text"_qs,
          write::If(u"a", u'＜', u"9", u"l"), write::Jmp(u"l")},
         {}},
        {"an unknown opcode",
         {u"Foo：something"_qs, u"var：変数 [ a ] の準備をする"_qs},
         {u"1: 命令 [ Foo ] はないため、この行は実行されません"_qs,
          u"2: 命令 [ var ] はないため、この行は実行されません"_qs}},
        {"missing or misplaced markers",
         {u"Var：変数 a ] の準備をする"_qs, u"Inc：変数 [ a ] を [ 1 ] ほど増やす"_qs,
          u"Cal：[ a ] を計算し、その計算結果を変数 [ a ] に格納する"_qs},
         {u"1: [ ] の位置や文言が崩れているため、この行は実行されません"_qs,
          u"2: [ ] の位置や文言が崩れているため、この行は実行されません"_qs,
          u"3: [ ] の位置や文言が崩れているため、この行は実行されません"_qs}},
        {"a form whose own markers are missing",
         {var, u"Mov：変数 [ a ] の値を、変数 [ b ] に変更する"_qs,
          u"Mov：変数 [ a ] の値を変える"_qs},
         {u"2: [ ] の位置や文言が崩れているため、この行の一部は実行されません"_qs,
          u"3: 変更後の値の書き方がないため、この行は何もしません"_qs}},
        {"fields no dialog writes",
         {write::Clk(u"中ボタン"), write::Osp(u"0x41 : A"), write::Och(u"a"), write::Ost(u"AB-1"),
          write::Cls(u"16"), write::Lr(u"0", u"上", u"1"), u"Lbl：loop"_qs},
         {u"1: ボタン [ 中ボタン ] は「左ボタン」でも「右ボタン」でもないため、クリックしません"_qs,
          u"2: 特殊キー [ 0x41 : A ] は特殊キーの一覧にありません"_qs,
          u"3: 文字 [ a ] は 0～9、A～Z の1文字ではありません"_qs,
          u"4: 文字列 [ AB-1 ] に 0～9、A～Z 以外の文字があります"_qs,
          u"5: 変数保管庫に [ 16 ] 段目はありません（0～15 段目）"_qs,
          u"6: [ 上 ] は「左」でも「右」でもないため、文字を削除しません"_qs,
          u"7: ラベルの行は「Lbl：*」で始まるため、これはラベルになりません"_qs}},
        {"a field holding a line feed stays one row",
         {write::Ost(u"AB\nC")},
         {u"1: 文字列 [ AB⏎C ] に 0～9、A～Z 以外の文字があります"_qs}},
        {"a keep row that rounds into range exists",
         {write::Cls(u"3.0"), write::Cls(u"15.5"), write::Cls(u"-0.4")},
         {u"2: 変数保管庫に [ 15.5 ] 段目はありません（0～15 段目）"_qs}},
        {"jumps to labels that do not exist",
         {var, write::Jmp(u"nowhere"), write::If(u"a", u'＝', u"1", u"gone"),
          u"// Lbl：*nowhere"_qs},
         {u"2: ラベル [ nowhere ] がないため、ジャンプできません"_qs,
          u"3: ラベル [ gone ] がないため、条件を満たしても分岐しません"_qs}},
        {"a label defined twice",
         {write::Lbl(u"x"), write::Jmp(u"x"), write::Lbl(u"x"), write::Lbl(u"x")},
         {u"4: ラベル [ x ] が3か所にあります（Jmp は 1行目へ、If* は 4行目へ進みます）"_qs}},
        {"variables used before a Var line prepares them, each once",
         {write::Inc(u"n", u"1"), write::Var(u"n"), write::Cal(u"n", u'＋', u"12", u"m"),
          write::Wai(u"m"), write::CatString(u"0", u"x"), write::CatVariable(u"0", u"s"),
          write::If(u"n", u'＝', u"\"s\"", u"l"), write::Lbl(u"l")},
         {u"1: 変数 [ n ] は、これより前の Var 行で準備されていません"_qs,
          u"3: 変数 [ m ] は、これより前の Var 行で準備されていません"_qs,
          u"6: 変数 [ s ] は、これより前の Var 行で準備されていません"_qs}},
        {"names agreeing in their first 10 characters are one variable",
         {write::Var(u"abcdefghijkl"), write::Abs(u"abcdefghijzz")},
         {}},
        {"a declared name not between \"[ \" and \" ]\"",
         {u"Var：変数 [cnt] の準備をする"_qs, write::Inc(u"cnt", u"1"),
          u"Var：変数 [ cnt] の準備をする"_qs},
         {u"1: 名前が「[ 」と「 ]」の間にないため、変数 [ n ] を準備します"_qs,
          u"2: 変数 [ cnt ] は、これより前の Var 行で準備されていません"_qs,
          u"3: 名前が「[ 」と「 ]」の間にないため、変数 [ cn ] を準備します"_qs}},
        {"a Mov string without its quotes",
         {var, write::MovString(u"a", u"ok"),
          u"Mov：変数 [ a ] の値を、文字列 [ abc ] に変更する"_qs,
          u"Mov：変数 [ a ] の値を、文字列 [ \"abc ] に変更する"_qs},
         {u"3: 文字列 [ abc ] が「\"」で囲まれていないため、文字列ではなく数値 0 になります"_qs,
          u"4: 文字列 [ \"abc ] が「\"」で囲まれていないため、最初と最後の1文字を除いた文字列に"
          u"なります"_qs}},
        {"number fields that do not read as the number they seem to",
         {var, write::Wai(u"1秒"), write::Wai(u"1.5E3"), write::Inc(u"a", u"one"),
          write::Inc(u"a", u"-2.5"), write::Cls(u"一"), write::Lr(u"0", u"右", u"3文字"),
          write::Pos(u"10px", u"20"), write::Cal(u"2x", u'＋', u"1", u"a")},
         {u"2: [ 1秒 ] は数値 1 と読まれます（1 ミリ秒待ちます）"_qs,
          u"4: [ one ] は数値 0 と読まれます（0 ほど増やします）"_qs,
          u"6: [ 一 ] は数値 0 と読まれます（変数保管庫の 0 段目を使います）"_qs,
          u"7: [ 3文字 ] は数値 3 と読まれます（3 文字を削除します）"_qs,
          u"8: [ 10px ] は数値 10 と読まれます（X 座標を 10 にします）"_qs,
          u"9: [ 2x ] は数値 2 と読まれます（2 として計算します）"_qs}},
        {"an empty field reads as 0 without a lookup",
         {write::Wai(u""), write::Pos(u"", u"5"), write::Inc(u"", u"")},
         {u"1: [  ] は空欄のため、数値 0 と読まれます（0 ミリ秒待ちます）"_qs,
          u"2: [  ] は空欄のため、数値 0 と読まれます（X 座標を 0 にします）"_qs,
          u"3: 変数 [  ] は、これより前の Var 行で準備されていません"_qs,
          u"3: [  ] は空欄のため、数値 0 と読まれます（0 ほど増やします）"_qs}},
        {"characters a task file cannot hold, and bytes that were no character",
         {var, write::MovString(u"a", u"😀"), u"Och：[ \uFFFD ] を自動的に入力する"_qs},
         {u"2: タスクファイル（Shift_JIS）に保存できない文字があります"_qs,
          u"3: 文字として読めないバイトがあり、「\uFFFD」として読みました"_qs,
          u"3: 文字 [ \uFFFD ] は 0～9、A～Z の1文字ではありません"_qs}},
        {"coordinates not framed as \"[ X , Y ]\"",
         {write::Pos(u"100", u"200"), u"Pos：マウスの座標を [ 100,200 ] に変更する"_qs},
         {u"2: 座標が「[ X , Y ]」の形に並んでいないため、X 座標 [ 10 ]、Y 座標 [ 00 ] として"
          u"読まれます"_qs}},
        {"hexadecimal in small letters is no number",
         {var, write::Inc(u"a", u"&H10"), write::Inc(u"a", u"&h10")},
         {u"3: [ &h10 ] は数値 0 と読まれます（0 ほど増やします）"_qs}},
        {"a Mov number that computes as another",
         {var, write::MovNumber(u"a", u"1000"), write::MovNumber(u"a", u"1,000")},
         {u"3: [ 1,000 ] は数値 1 と読まれます（計算や比較では 1 になります）"_qs}},
        {"string literals without their closing quote",
         {var, write::Lbl(u"l"),
          u"If*：[ a＝\"abc ] の条件を満たしたら、次はラベル [ l ] から処理を続ける"_qs,
          u"Cat：変数保管庫の [ 0 ] 段目に文字列 [ \"abc ] を追加"_qs,
          write::If(u"a", u'＝', u"\"abc\"", u"l"), write::CatString(u"0", u"abc")},
         {u"3: 文字列 [ \"abc ] の終わりに「\"」がないため、値 \"abc と比べます"_qs,
          u"4: 文字列 [ \"abc ] が「\"」で囲まれていないため、最初と最後の1文字を除いた文字列に"
          u"なります"_qs}},
        {"a file whose lines end in LF alone is one line",
         {var + u"\n"_qs + write::Inc(u"a", u"1") + u"\n// note\n"_qs + write::Inc(u"a", u"2"),
          write::MovString(u"a", u"x\ny")},
         {u"1: 行が CR LF ではなく LF だけで区切られているため、後に続く 3 行はこの行の一部になり、"
          u"実行されません"_qs}},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(findingsOf(c.lines), c.expected) << c.name;
}

}  // namespace
