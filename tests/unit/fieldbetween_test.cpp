/*
 * These tests check, case by case, how the marker-based field cutter, the operand splitter and the
 * line reader's form flags handle command lines of the task language. The FieldBetween table
 * compares each result with an optional string, and prints the row's reason when a check fails.
 * The operand tests read a sign bitmask plus the left and right halves. The form tests ask holds()
 * of a decoded line and read its marks.
 */
#include "language/fieldbetween.h"
#include "language/reader.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

struct FieldCase {
    const char16_t* line;
    const char16_t* open;
    const char16_t* close;
    const char16_t* expected;  // nullptr: no field
    const char* why;
};

// As these rows expect, one character after the opening marker and one before the closing marker
// are dropped unseen. So "[xy]" and "[  ]" both give an empty field, while "[ ]", with one
// character between the markers, gives none.
TEST(FieldBetween, CutsTheFieldBetweenTheMarkers) {
    const FieldCase cases[] = {
        {u"Var：変数 [ abc ] の準備をする", u"[", u"]", u"abc", "the only field"},
        {u"Pos：マウスの座標を [ 100 , 200 ] に変更する", u"[", u",", u"100", "x of Pos"},
        {u"Pos：マウスの座標を [ 100 , 200 ] に変更する", u",", u"]", u"200", "y of Pos"},
        {u"Mov：変数 [ a ] の値を、数値 [ 12 ] に変更する", u"の値を、数値 [", u"] に変更する",
         u"12", "a Japanese marker"},
        {u"Cat：変数保管庫の [ 0 ] 段目に文字列 [ \"  x  \" ] を追加", u"段目に文字列 [",
         u"] を追加", u"\"  x  \"", "blanks in a literal are kept"},
        {u"Jmp：[xy]", u"[", u"]", u"", "the skipped characters are not looked at"},
        {u"Jmp：[  ]", u"[", u"]", u"", "an empty field"},
        {u"Jmp：[ ]", u"[", u"]", nullptr, "markers too close"},
        {u"Jmp：次はラベル [ a", u"[", u"]", nullptr, "closing marker missing"},
        {u"Jmp：次はラベル a ]", u"[", u"]", nullptr, "opening marker missing"},
        {u"Jmp：] a [ b ]", u"[", u"]", nullptr, "closing marker found first"},
        {u"", u"[", u"]", nullptr, "an empty line"},
    };
    for (const FieldCase& c : cases) {
        // A null expected pointer becomes std::nullopt, so the comparison tells "no field" apart
        // from an empty field.
        const std::optional<QString> expected =
            c.expected ? std::optional<QString>(QString::fromUtf16(c.expected)) : std::nullopt;
        EXPECT_EQ(FieldBetween(QStringView(c.line), QStringView(c.open), QStringView(c.close)),
                  expected)
            << c.why;
    }
}

TEST(OperandCut, CalOperandsAreCutAtTheSign) {
    const OperandCut cut = cutOperands(
        QStringView(u"Cal：[ ab＋12 ] を計算し、その計算結果を変数 [ c ] に格納する"), kCalcSigns);
    // signs is a bitmask, and the single full-width plus found here sets only the lowest bit.
    EXPECT_EQ(cut.signs, 1u);
    EXPECT_EQ(cut.left, u"ab");
    EXPECT_EQ(cut.right, u"12");
}

TEST(OperandCut, TheLastSignInListOrderGivesTheOperands) {
    // "＝" is the comparison, but the literal holds "＞", which comes later in the list.
    const OperandCut cut = cutOperands(
        QStringView(u"If*：[ v＝\"x＞y\" ] の条件を満たしたら、次はラベル [ l ] から処理を続ける"),
        kCompareSigns);
    EXPECT_EQ(cut.signs, 1u | 32u);
    // The cut falls at the later sign even inside the quoted literal, so the left operand keeps
    // the comparison sign and half of the literal.
    EXPECT_EQ(cut.left, u"v＝\"x");
    EXPECT_EQ(cut.right, u"y\"");
}

TEST(OperandCut, NoOperandsWithoutASignOrOutsideTheBrackets) {
    const OperandCut none = cutOperands(QStringView(u"Cal：[ ab ] を計算し"), kCalcSigns);
    EXPECT_EQ(none.signs, 0u);
    EXPECT_FALSE(none.left);

    const OperandCut outside = cutOperands(QStringView(u"Cal：[ a ] ＋ b"), kCalcSigns);
    // A sign outside the brackets still sets its bit in signs, but no operands are cut from it.
    EXPECT_EQ(outside.signs, 1u);
    EXPECT_FALSE(outside.left);
    EXPECT_FALSE(outside.right);

    // Without brackets there is nothing to cut, even though a sign is present.
    const OperandCut noBracket = cutOperands(QStringView(u"Cal：a＋b"), kCalcSigns);
    EXPECT_FALSE(noBracket.left);
}

TEST(Forms, MovAndBinFormsAreTestedIndependently) {
    const DecodedLine variable = readLine(u"Mov：変数 [ a ] の値を、変数 [ b ] と同じ値にする");
    EXPECT_TRUE(variable.holds(MovForm::FromVariable));
    EXPECT_FALSE(variable.holds(MovForm::FromNumber));
    EXPECT_FALSE(variable.holds(MovForm::FromString));

    const DecodedLine literal =
        readLine(u"Mov：変数 [ a ] の値を、文字列 [ \"の値を、数値\" ] に変更する");
    EXPECT_FALSE(literal.holds(MovForm::FromVariable));
    EXPECT_TRUE(literal.holds(MovForm::FromNumber));
    EXPECT_TRUE(literal.holds(MovForm::FromString));

    const DecodedLine both = readLine(u"Bin：受け取る書き込む");
    EXPECT_TRUE(both.holds(BinForm::Read));
    EXPECT_TRUE(both.holds(BinForm::Write));
    // With neither marker word after the colon, no mark bit is set.
    EXPECT_EQ(readLine(u"Bin：").marks, 0u);
}

}  // namespace
