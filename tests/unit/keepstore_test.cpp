#include "language/keepstore.h"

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
    keep.write(u"3.5", QStringLiteral("x"));  // rounds to the even neighbour, 4
    const QStringList rows = keep.rows();
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows[3], QStringLiteral(u"03段目      \"abc\""));
    EXPECT_EQ(rows[4], QStringLiteral(u"04段目      x"));
    EXPECT_EQ(rows[2], QStringLiteral(u"02段目      -51"));
    EXPECT_EQ(keep.value(u"03"), QStringLiteral("\"abc\""));
    // What the 16 values hold together: 14 × "-51", then "abc" in quotes and "x".
    EXPECT_EQ(keep.characters(), 14 * 3 + 5 + 1);
    keep.reset();
    EXPECT_EQ(keep.characters(), 16 * 3);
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

}  // namespace
