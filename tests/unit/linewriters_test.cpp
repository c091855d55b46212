// The writers and the reader are two sides of one contract: every line a writer builds must
// give back, field by field, what was put in.

#include "language/linewriters.h"
#include "engine/executors.h"
#include "language/commands.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

struct RoundTrip {
    QString line;
    Opcode opcode;
    QStringList fields;  // the fields the reader must find, in field order; "-" for none
};

DecodedLine decode(const QString& line) {
    DecodedLine out;
    out.opcode = opcodeOf(line);
    if (out.opcode)
        decodeLine(*out.opcode, line, out);
    return out;
}

TEST(LineWriters, TheReaderFindsEveryFieldTheWriterPutIn) {
    const QString dash = QStringLiteral("-");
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
        const DecodedLine line = decode(c.line);
        ASSERT_EQ(line.opcode, c.opcode) << c.line.toStdString();
        for (int i = 0; i < c.fields.size(); ++i) {
            if (c.fields[i] == dash) {
                EXPECT_FALSE(line.has(i)) << c.line.toStdString() << " field " << i;
            } else {
                EXPECT_TRUE(line.has(i)) << c.line.toStdString() << " field " << i;
                EXPECT_EQ(line.field[i].text, c.fields[i]) << c.line.toStdString();
            }
        }
    }
}

TEST(LineWriters, LinesReadExactlyAsTheirTemplates) {
    EXPECT_EQ(write::Var(u"abc"), QStringLiteral(u"Var：変数 [ abc ] の準備をする"));
    EXPECT_EQ(write::Cal(u"ab", u'＋', u"12", u"c"),
              QStringLiteral(u"Cal：[ ab＋12 ] を計算し、その計算結果を変数 [ c ] に格納する"));
    EXPECT_EQ(write::Pos(u"100", u"200"),
              QStringLiteral(u"Pos：マウスの座標を [ 100 , 200 ] に変更する"));
    EXPECT_EQ(write::Lbl(u"loop"), QStringLiteral(u"Lbl：*loop"));
    EXPECT_EQ(write::SV(u"n"), QStringLiteral(u"SV*：変数 [ n ] の値を、文字列⇔数値に変換する"));
    EXPECT_EQ(write::MovNumber(u"a", u"0000"),
              QStringLiteral(u"Mov：変数 [ a ] の値を、数値 [ 0 ] に変更する"));
    EXPECT_EQ(write::Dst(), QStringLiteral(u"Dst：アクティブなウインドウを破棄する"));
    EXPECT_EQ(write::Sht(), QStringLiteral(u"Sht：パソコンの電源を落とす"));
    EXPECT_EQ(write::Fin(), QStringLiteral(u"Fin：アプリケーションを終了する"));
    for (const CommandInfo& command : kCommands)
        EXPECT_EQ(command.code.size(), 3u);
}

TEST(Opcodes, OnlyTheExactFirstThreeCharactersCount) {
    EXPECT_EQ(opcodeOf(u"Var：x"), Opcode::Var);
    EXPECT_EQ(opcodeOf(u"var：変数 [ a ] の準備をする"), std::nullopt);
    EXPECT_EQ(opcodeOf(u"// Var：変数 [ a ] の準備をする"), std::nullopt);
    EXPECT_EQ(opcodeOf(u"Va"), std::nullopt);
    EXPECT_EQ(opcodeOf(u"If*"), Opcode::If);
    EXPECT_EQ(opcodeOf(u"Fin"), Opcode::Fin);
}

}  // namespace
