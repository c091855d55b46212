/*
 * Tests the number rules of the task language. readNumber takes the leading number of a text, and
 * readNumberField also reports whether that number used the whole text. numberText writes a value
 * in its canonical form with at most 15 significant digits, and roundToInt16 and roundToInt32
 * round halves to even and give nothing out of range. One test ties reading and writing together:
 * text written, read back and written again must not change.
 */
#include "language/number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace velmorin;

namespace {

struct ReadCase {
    const char16_t* text;
    double expected;
    const char* why;
};

TEST(NumberReading, ReadsTheLeadingNumberOfAText) {
    // readNumber never fails. Text with no leading number reads as 0, and blanks, tabs and line
    // feeds are dropped wherever they stand. A second point or any other character ends the
    // number, D works like E, and an exponent mark without digits is ignored. Only a capital H
    // after & starts hexadecimal.
    const ReadCase cases[] = {
        {u"", 0, "empty text"},
        {u"abc", 0, "a letter first"},
        {u"\"12\"", 0, "a string value"},
        {u"12", 12, "plain digits"},
        {u"007", 7, "leading zeros"},
        {u" 1 2 ", 12, "blanks ignored wherever they stand"},
        {u"\t-3.5\n", -3.5, "tabs and line feeds ignored"},
        {u"1 E 3", 1000, "blanks inside the exponent ignored"},
        {u"+7", 7, "a plus sign"},
        {u"-", 0, "a sign alone"},
        {u".", 0, "a point alone"},
        {u".5", 0.5, "no digit before the point"},
        {u"-.5", -0.5, "negative fraction"},
        {u"1.2.3", 1.2, "a second point ends the number"},
        {u"12ms", 12, "trailing text ignored"},
        {u"-0", 0, "negative zero reads as zero"},
        {u"1E3", 1000, "exponent"},
        {u"1d3", 1000, "D exponent, small letter"},
        {u"2.5E-1", 0.25, "negative exponent"},
        {u"1e", 1, "E without digits"},
        {u"1e+", 1, "E and sign without digits"},
        {u"1E0000000000001", 10, "exponent with many leading zeros"},
        {u"1E+15", 1e15, "number text of 1E15"},
        {u"&H0D", 13, "hexadecimal"},
        {u"&HF4", 244, "hexadecimal letters"},
        {u"&Hff", 255, "hexadecimal digits in small letters"},
        {u"&h1f", 0, "a small h makes no hexadecimal prefix"},
        {u"&H", 0, "hexadecimal prefix alone"},
        {u"&HG1", 0, "no hexadecimal digit"},
        {u"&X1", 0, "ampersand without H"},
        {u"1E400", DBL_MAX, "beyond the double range saturates"},
        {u"-1E400", -DBL_MAX, "negative beyond the range saturates"},
        {u"1E-400", 0, "below the smallest double reads as 0"},
        {u"0.000000001E400", DBL_MAX, "magnitude from digits and exponent together"},
        {u"123456789012345678901234567890", 1.2345678901234568e29, "long digit strings"},
    };
    // Doubles are compared exactly, so each expected value must be the very double the read gives.
    // 1E400 must saturate to DBL_MAX rather than infinity, 1E-400 must give 0, and 0.000000001E400
    // (1E391 in all) saturates too.
    for (const ReadCase& c : cases)
        EXPECT_EQ(readNumber(QStringView(c.text)), c.expected) << c.why;
}

// The checker asks this of every number field: a field the number does not take whole computes
// as a number the field does not plainly say.
TEST(NumberReading, SaysWhetherTheNumberTookTheWholeText) {
    // This test is stricter than reading alone. A carriage return and a full-width digit count as
    // leftover text here, and text with only blanks, only a sign or only a point is not whole.
    const struct {
        const char16_t* text;
        bool whole;
        const char* why;
    } cases[] = {
        {u"12", true, "digits"},
        {u" - 1 . 5 E + 3 ", true, "blanks anywhere"},
        {u"1.", true, "a point without a fraction"},
        {u".5", true, "a fraction without digits before"},
        {u"0.0e7", true, "zero with an exponent"},
        {u"&HfF", true, "hexadecimal"},
        {u"", false, "empty text"},
        {u" ", false, "blanks only"},
        {u"-", false, "a sign alone"},
        {u".", false, "a point alone"},
        {u"12ms", false, "text after the digits"},
        {u"1e", false, "an exponent mark without digits"},
        {u"1e5x", false, "text after the exponent"},
        {u"1.2.3", false, "a second point"},
        {u"0x", false, "text after a zero"},
        {u"&H", false, "the hexadecimal prefix alone"},
        {u"&H1G", false, "text after hexadecimal digits"},
        {u"&h1", false, "a small h"},
        {u"１", false, "a full-width digit"},
        {u"1\r", false, "a carriage return, which is no blank here"},
    };
    // Only the whole flag is compared here; the value readNumberField returns is not checked.
    for (const auto& c : cases)
        EXPECT_EQ(readNumberField(QStringView(c.text)).whole, c.whole) << c.why;
}

struct TextCase {
    double value;
    const char* expected;
    const char* why;
};

TEST(NumberText, WritesCanonicalText) {
    // Plain form covers magnitudes from 0.0001 up to below 1E15, and exponent form covers the
    // rest, with a sign and at least two exponent digits. For example, 1e15+1 rounds to 15
    // significant digits, the trailing zeros drop, and it prints 1E+15. Likewise 999999999999999.7
    // rounds up into exponent form.
    const TextCase cases[] = {
        {0, "0", "zero"},
        {-0.0, "0", "negative zero"},
        {7, "7", "whole"},
        {-52, "-52", "negative whole"},
        {32767, "32767", "no separators"},
        {999999999999999, "999999999999999", "largest plain whole number"},
        {1e15, "1E+15", "exponent form from 1E15"},
        {1e15 + 1, "1E+15", "15 significant digits"},
        {12345678901234567890.0, "1.23456789012346E+19", "mantissa rounded"},
        {1e100, "1E+100", "three exponent digits"},
        {0.5, "0.5", "a zero before the point"},
        {-0.5, "-0.5", "negative fraction"},
        {1.0 / 3, "0.333333333333333", "15 significant digits of a fraction"},
        {123.456, "123.456", "no trailing zeros"},
        {0.0001, "0.0001", "smallest plain fraction"},
        {0.00001, "1E-05", "exponent form below 0.0001"},
        {-2.5e-7, "-2.5E-07", "negative small number"},
        {123456789012345.6, "123456789012346", "rounds to a whole number"},
        {999999999999999.7, "1E+15", "rounding reaches 1E15"},
        {DBL_MAX, "1.79769313486232E+308", "largest double"},
        {std::numeric_limits<double>::infinity(), "1.79769313486232E+308", "infinity saturates"},
        {-std::numeric_limits<double>::infinity(), "-1.79769313486232E+308", "negative too"},
    };
    // Negative zero and the infinities are separate cases: numberText must give "0" for the first
    // and the text of DBL_MAX, with its sign, for the others.
    for (const TextCase& c : cases)
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.expected)) << c.why;
}

TEST(NumberText, ReadingBackGivesTheNumberRoundedTo15Digits) {
    // DBL_MAX and 4.9e-324, the smallest subnormal double, test both ends of the range.
    const double values[] = {1e15,      1.0 / 3, -2.5e-7, 12345678901234567890.0,
                             0.1 + 0.2, DBL_MAX, 4.9e-324};
    for (double value : values) {
        // One read of the written text must land on a value that writes back to the same text.
        const double back = readNumber(numberText(value));
        EXPECT_EQ(numberText(back), numberText(value)) << value;
        char expected[64];
        // %.14e prints 14 digits after the first, 15 significant in all. strtod of that text gives
        // the 15-digit rounding the read-back must equal.
        std::snprintf(expected, sizeof expected, "%.14e", value);
        const double rounded = std::strtod(expected, nullptr);
        // For DBL_MAX the 15-digit rounding, 1.79769313486232e308, lies above DBL_MAX, so strtod
        // gives infinity and only the text comparison applies.
        if (std::isfinite(rounded)) {
            EXPECT_EQ(back, rounded) << value;
        }
    }
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundToInt16(2.5), 2);
    EXPECT_EQ(roundToInt16(3.5), 4);
    EXPECT_EQ(roundToInt16(-2.5), -2);
    EXPECT_EQ(roundToInt16(0.3), 0);
    EXPECT_EQ(roundToInt32(12.5), 12);
    EXPECT_EQ(roundToInt32(13.5), 14);
    // Even next to the top of the int32 range, a half rounds down to the even 2147483646.
    EXPECT_EQ(roundToInt32(2147483646.5), 2147483646);
}

// The range test applies after rounding. 32767.4 rounds to 32767 and fits, 32767.5 rounds to 32768
// and gives nullopt, and -32768.5 rounds to the even -32768 and fits.
TEST(Rounding, OutOfRangeGivesNothing) {
    EXPECT_EQ(roundToInt16(32767.4), 32767);
    EXPECT_EQ(roundToInt16(32767.5), std::nullopt);
    EXPECT_EQ(roundToInt16(-32768.5), -32768);
    EXPECT_EQ(roundToInt16(-32769), std::nullopt);
    EXPECT_EQ(roundToInt32(2147483647.5), std::nullopt);
    EXPECT_EQ(roundToInt32(-2147483648.5), -2147483648);
    // NaN and DBL_MAX have no int32 value, so both give nullopt.
    EXPECT_EQ(roundToInt32(std::nan("")), std::nullopt);
    EXPECT_EQ(roundToInt32(DBL_MAX), std::nullopt);
}

}  // namespace
