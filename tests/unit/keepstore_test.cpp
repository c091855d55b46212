#include "language/keepstore.h"
#include "language/number.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

TEST(KeepStore, EmptyUntilResetThenSixteenRowsHolding51) {
    KeepStore keep;
    EXPECT_EQ(keep.rowCount(), 0);
    EXPECT_EQ(keep.value(u"0"), QString());

    keep.reset();
    EXPECT_EQ(keep.rowCount(), 16);
    const QStringList rows = keep.rows();
    ASSERT_EQ(rows.size(), 16);
    // The label "NN段目" is padded with blanks to 10 characters, then the value follows.
    for (int i = 0; i < 16; ++i) {
        const QString label = QStringLiteral(u"%1段目").arg(i, 2, 10, QChar(u'0'));
        EXPECT_EQ(rows[i], label.leftJustified(10) + QStringLiteral("-51"));
        EXPECT_EQ(keep.valueAt(i), QStringLiteral("-51"));
    }
    EXPECT_EQ(rows.first(), QStringLiteral(u"00段目      -51"));
}

TEST(KeepStore, AWriteReplacesExactlyTheNamedRow) {
    KeepStore keep;
    keep.reset();
    keep.write(u"3", QStringLiteral("\"abc\""));
    const QStringList rows = keep.rows();
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows[3], QStringLiteral(u"03段目      \"abc\""));
    EXPECT_EQ(rows[2], QStringLiteral(u"02段目      -51"));
    EXPECT_EQ(rows[4], QStringLiteral(u"04段目      -51"));
    EXPECT_EQ(keep.value(u"03"), QStringLiteral("\"abc\""));
    // What the 16 values hold together: 15 × "-51", then "abc" in quotes; "3.5" writes nothing.
    keep.write(u"3.5", QStringLiteral("x"));
    EXPECT_EQ(keep.characters(), 15 * 3 + 5);
    keep.reset();
    EXPECT_EQ(keep.characters(), 16 * 3);
}

// A hand-edited row number: the row is the number rounded half to even, its label the last two
// characters of "0" + the field's own text. A write inserts at the rounded number and removes
// at the number plus one, rounded, so where both are the same row nothing changes.
TEST(KeepStore, AHandEditedRowNumberLabelsTheRowWithItsOwnText) {
    const struct {
        const char16_t* field;
        int row;                // -1: no row changes
        const char16_t* label;  // of that row
    } cases[] = {
        {u"3.0", 3, u".0段目      "},
        {u"&H5", 5, u"H5段目      "},
        {u"1E1", 10, u"E1段目      "},
        {u"-0.4", 0, u".4段目      "},
        {u"1😀", 1, u"1😀段目      "},
        // 1.5 and 3.5 round to 2 and 4, and so do 2.5 and 4.5: the new row goes again.
        {u"1.5", -1, u""},
        {u"3.5", -1, u""},
        // 2.5 rounds to 2 but 3.5 to 4: the row is replaced, no other moves.
        {u"2.5", 2, u".5段目      "},
    };
    for (const auto& c : cases) {
        const QString field = QStringView(c.field).toString();
        KeepStore keep;
        keep.reset();
        QStringList expected = keep.rows();
        keep.write(field, QStringLiteral("v"));
        if (c.row >= 0)
            expected[c.row] = QStringView(c.label).toString() + u'v';
        EXPECT_EQ(keep.rows(), expected) << field.toStdString();
    }
}

TEST(KeepStore, ARowOutsideZeroToFifteenDoesNotExist) {
    KeepStore keep;
    keep.reset();
    const QStringList before = keep.rows();
    for (const char16_t* field : {u"-1", u"16", u"99999", u"1E400", u"-0.6"}) {
        keep.write(QStringView(field), QStringLiteral("\"x\""));
        EXPECT_EQ(keep.value(QStringView(field)), QString())
            << QStringView(field).toString().toStdString();
        EXPECT_EQ(keep.rowTextOf(QStringView(field)), QString());
    }
    EXPECT_EQ(keep.rows(), before);
}

// Cat's append writes what a whole write of the quoted string would, whatever the value's first
// and last characters, and the characters counted follow it without counting the value again.
TEST(KeepStore, AnAppendWritesWhatAWholeWriteWould) {
    const QString smile = QStringLiteral(u"😀");
    const QChar high = smile[0];
    const QChar low = smile[1];
    const struct {
        const char* why;
        QString value;
        QString tail;
        QString field = QStringLiteral("3");
    } cases[] = {
        {"the empty string", QStringLiteral("\"\""), QStringLiteral("ab")},
        {"a string", QStringLiteral("\"abc\""), QStringLiteral("de")},
        {"nothing to append", QStringLiteral("\"abc\""), QString()},
        {"a lone quote", QStringLiteral("\""), QStringLiteral("ab")},
        {"no closing quote: the last character goes", QStringLiteral("\"abc"),
         QStringLiteral("de")},
        {"a quote inside only", QStringLiteral("a\"b"), QStringLiteral("c")},
        {"ending in a pair", u'"' + smile, QStringLiteral("x")},
        {"starting with a pair", smile + QStringLiteral("ab\""), QStringLiteral("x")},
        {"pairs appended", QStringLiteral("\"a\""), smile + smile},
        {"a lone high surrogate meets a low one", QStringLiteral("\"a") + high + u'"',
         QString(low) + u'b'},
        {"a field with its own label", QStringLiteral("\"a\""), QStringLiteral("b"),
         QStringLiteral("3.0")},
    };
    for (const auto& c : cases) {
        KeepStore whole;
        whole.reset();
        whole.write(c.field, c.value);
        whole.write(c.field, quotedString(stringContent(whole.value(c.field)).toString() + c.tail));
        KeepStore appended;
        appended.reset();
        appended.write(c.field, c.value);
        // Counted before, so that the append follows the count.
        appended.characterCountAt(3);
        appended.appendString(c.field, c.tail);
        EXPECT_EQ(appended.rows(), whole.rows()) << c.why;
        EXPECT_EQ(appended.characters(), whole.characters()) << c.why;
        EXPECT_EQ(appended.characterCountAt(3), characterCount(whole.valueAt(3))) << c.why;
    }
}

}  // namespace
