// The writers and the reader are two sides of one contract: every line a writer builds must
// give back, field by field, what was put in.

#include "language/linewriters.h"
#include "language/commands.h"
#include "language/reader.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

// One writer call, with the opcode and field texts the reader must recover from its line.
// Positions follow the reader's slots, not the writer's arguments: MovNumber's number lands in
// slot 2.
struct RoundTrip {
    QString line;
    Opcode opcode;
    QStringList fields;  // the fields the reader must find, in field order; "-" for none
};

TEST(LineWriters, TheReaderFindsEveryFieldTheWriterPutIn) {
    // A dash marks a slot that must stay unset. Each Mov form fills the target and exactly one of
    // slots 1 to 3, and BinRead and BinWrite differ only in whether slot 2 or slot 3 is filled.
    const QString dash = QStringLiteral("-");
    // Some fields do not come back as written. MovNumber(a, 007) must read back as 7, so the
    // writer normalises the number, while MovString's text returns quoted with its inner and outer
    // blanks kept.
    const RoundTrip cases[] = {
        {write::Var(u"cnt"), Opcode::Var, {"cnt"}},
        {write::MovVariable(u"a", u"b"), Opcode::Mov, {"a", "b", dash, dash}},
        {write::MovNumber(u"a", u"007"), Opcode::Mov, {"a", dash, "7", dash}},
        {write::MovString(u"a", u" x y "), Opcode::Mov, {"a", dash, dash, "\" x y \""}},
        {write::Inc(u"n", u"-1000"), Opcode::Inc, {"n", "-1000"}},
        {write::Psh(u"n", u"15"), Opcode::Psh, {"n", "15"}},
        {write::Pop(u"15", u"n"), Opcode::Pop, {"15", "n"}},
        {write::Swp(u"a", u"b"), Opcode::Swp, {"a", "b"}},
        {write::Abs(u"a"), Opcode::Abs, {"a"}},
        {write::Neg(u"a"), Opcode::Neg, {"a"}},
        {write::Cal(u"ab", u'％', u"12", u"c"), Opcode::Cal, {"ab", "12", "c"}},
        {write::Pos(u"100", u"y"), Opcode::Pos, {"100", "y"}},
        {write::Clk(u"右ボタン"), Opcode::Clk, {"右ボタン"}},
        {write::Jmp(u"loop"), Opcode::Jmp, {"loop"}},
        {write::If(u"a", u'≧', u"\"x\"", u"l"), Opcode::If, {"a", "\"x\"", "l"}},
        {write::Wai(u"500"), Opcode::Wai, {"500"}},
        {write::Tim(u"t"), Opcode::Tim, {"t"}},
        {write::Dat(u"d"), Opcode::Dat, {"d"}},
        {write::CatVariable(u"3", u"s"), Opcode::Cat, {"3", "s"}},
        {write::CatString(u"3", u"ab"), Opcode::Cat, {"3", "\"ab\""}},
        {write::Lr(u"0", u"右", u"99"), Opcode::Lr, {"0", "右", "99"}},
        {write::Len(u"0", u"n"), Opcode::Len, {"0", "n"}},
        {write::SV(u"n"), Opcode::SV, {"n"}},
        {write::Och(u"A"), Opcode::Och, {"A"}},
        {write::Ost(u"AB12"), Opcode::Ost, {"AB12"}},
        {write::Osp(u"0xF4 : 半角切替"), Opcode::Osp, {"0xF4 : 半角切替"}},
        {write::Cls(u"2"), Opcode::Cls, {"2"}},
        {write::BinRead(u"1", u"p", u"v"), Opcode::Bin, {"1", "p", "v", dash}},
        {write::BinWrite(u"1", u"p", u"v"), Opcode::Bin, {"1", "p", dash, "v"}},
    };
    for (const RoundTrip& c : cases) {
        // In the result, bit i of present is set when slot i was found, and fields[i].text holds
        // that slot's text.
        const DecodedLine line = readLine(c.line);
        // ASSERT ends the test at the first wrong opcode, since the slot checks only make sense
        // under the expected opcode's layout.
        ASSERT_EQ(line.opcode, c.opcode) << c.line.toStdString();
        for (int i = 0; i < c.fields.size(); ++i) {
            if (c.fields[i] == dash) {
                // For a dashed slot only absence is checked. For MovNumber, bits 1 and 3 must be
                // clear.
                EXPECT_FALSE((line.present >> i) & 1u) << c.line.toStdString() << " field " << i;
            } else {
                EXPECT_TRUE((line.present >> i) & 1u) << c.line.toStdString() << " field " << i;
                // The text comparison is exact, so a writer that trims, pads or requotes a field
                // fails here even when the opcode and presence bits are right.
                EXPECT_EQ(line.fields[i].text, c.fields[i]) << c.line.toStdString();
            }
        }
    }
}

// Every form of every line, written out in full: a changed blank or character in a writer's
// fixed text fails here, whatever the reader makes of it.
TEST(LineWriters, EveryFormReadsExactlyAsItsTemplate) {
    // A writer's output paired with the whole line it must produce, including the full-width colon
    // after the opcode and the blanks inside each bracket.
    struct Literal {
        QString written;
        const char16_t* expected;
    };
    // Several cases repeat one writer to cover its variants. MovNumber turns 0070 into 70 and 0000
    // into 0, If* is shown with a number and a quoted string, and Cal is shown with two operators.
    const Literal cases[] = {
        {write::Var(u"abc"), u"Var：変数 [ abc ] の準備をする"},
        {write::MovVariable(u"a", u"b"), u"Mov：変数 [ a ] の値を、変数 [ b ] と同じ値にする"},
        {write::MovNumber(u"a", u"0070"), u"Mov：変数 [ a ] の値を、数値 [ 70 ] に変更する"},
        {write::MovNumber(u"a", u"0000"), u"Mov：変数 [ a ] の値を、数値 [ 0 ] に変更する"},
        {write::MovString(u"a", u"x y"), u"Mov：変数 [ a ] の値を、文字列 [ \"x y\" ] に変更する"},
        {write::Inc(u"n", u"-5"), u"Inc：変数 [ n ] の値を [ -5 ] ほど増やす"},
        {write::Psh(u"n", u"3"), u"Psh：変数 [ n ] の値を、変数保管庫の [ 3 ] 段目に置く"},
        {write::Pop(u"3", u"n"), u"Pop：変数保管庫 [ 3 ] 段目の値を変数 [ n ] で受け取る"},
        {write::Swp(u"a", u"b"), u"Swp：変数 [ a ] と、変数 [ b ] の値を入れ替える"},
        {write::Abs(u"a"), u"Abs：変数 [ a ] の値を絶対値に変換"},
        {write::Neg(u"a"), u"Neg：変数 [ a ] の正負を切り替える"},
        {write::Cal(u"ab", u'＋', u"12", u"c"),
         u"Cal：[ ab＋12 ] を計算し、その計算結果を変数 [ c ] に格納する"},
        {write::Cal(u"a", u'÷', u"b", u"c"),
         u"Cal：[ a÷b ] を計算し、その計算結果を変数 [ c ] に格納する"},
        {write::Pos(u"100", u"y"), u"Pos：マウスの座標を [ 100 , y ] に変更する"},
        {write::Clk(u"左ボタン"), u"Clk：マウスの [ 左ボタン ] をクリックする"},
        {write::Lbl(u"loop"), u"Lbl：*loop"},
        {write::Jmp(u"loop"), u"Jmp：次はラベル [ loop ] から処理を続ける"},
        {write::If(u"a", u'≦', u"5", u"l"),
         u"If*：[ a≦5 ] の条件を満たしたら、次はラベル [ l ] から処理を続ける"},
        {write::If(u"a", u'＝', u"\"s\"", u"l"),
         u"If*：[ a＝\"s\" ] の条件を満たしたら、次はラベル [ l ] から処理を続ける"},
        {write::Wai(u"500"), u"Wai：[ 500 ] ミリ秒停止する"},
        {write::Tim(u"t"), u"Tim：変数 [ t ] に現在時刻を格納する"},
        {write::Dat(u"d"), u"Dat：変数 [ d ] に現在日付を格納する"},
        {write::CatVariable(u"0", u"s"), u"Cat：変数保管庫の [ 0 ] 段目に文字列 [ s ] を追加"},
        {write::CatString(u"15", u"ab"),
         u"Cat：変数保管庫の [ 15 ] 段目に文字列 [ \"ab\" ] を追加"},
        {write::Lr(u"2", u"右", u"99"),
         u"Lr*：変数保管庫の [ 2 ] 段目の文字列から [ 右 ] の [ 99 ] 文字を削除する"},
        {write::Len(u"2", u"n"),
         u"Len：変数保管庫の [ 2 ] 段目の文字列の長さを、変数 [ n ] に格納"},
        {write::SV(u"n"), u"SV*：変数 [ n ] の値を、文字列⇔数値に変換する"},
        {write::Och(u"Z"), u"Och：[ Z ] を自動的に入力する"},
        {write::Ost(u"AB12"), u"Ost：文字列の [ AB12 ] を自動的に入力する"},
        {write::Osp(u"0x0D : Enter"), u"Osp：[ 0x0D : Enter ] を自動的に入力する"},
        {write::Dst(), u"Dst：アクティブなウインドウを破棄する"},
        {write::Cls(u"1"), u"Cls：変数保管庫の [ 1 ] 段目の文字列をクリップボードへ送信"},
        {write::BinRead(u"1", u"p", u"v"),
         u"Bin：変数保管庫 [ 1 ] 段目のフルパスより [ p ] バイト目の値を変数 [ v ] で受け取る"},
        {write::BinWrite(u"1", u"p", u"v"),
         u"Bin：変数保管庫 [ 1 ] 段目のフルパスより [ p ] バイト目に変数 [ v ] の値を書き込む"},
        {write::Sht(), u"Sht：パソコンの電源を落とす"},
        {write::Fin(), u"Fin：アプリケーションを終了する"},
    };
    // The QString comparison is exact, so any changed blank, bracket or word in a writer's fixed
    // text fails without involving readLine.
    for (const Literal& c : cases)
        EXPECT_EQ(c.written, QString::fromUtf16(c.expected));
}

// opcodeOf matches the first three characters case-sensitively and ignores what follows, so a
// three-character text with nothing after it still counts.
TEST(Opcodes, OnlyTheExactFirstThreeCharactersCount) {
    EXPECT_EQ(opcodeOf(u"Var：x"), Opcode::Var);
    EXPECT_EQ(opcodeOf(u"var：変数 [ a ] の準備をする"), std::nullopt);
    // A line starting with "//" does not begin with an opcode, so it yields none.
    EXPECT_EQ(opcodeOf(u"// Var：変数 [ a ] の準備をする"), std::nullopt);
    EXPECT_EQ(opcodeOf(u"Va"), std::nullopt);
    // If* is matched with its asterisk as the third character.
    EXPECT_EQ(opcodeOf(u"If*"), Opcode::If);
    EXPECT_EQ(opcodeOf(u"Fin"), Opcode::Fin);
}

}  // namespace
