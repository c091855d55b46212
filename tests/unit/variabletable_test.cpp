#include "language/variabletable.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

using namespace velmorin;

namespace {

class Messages : public MessageSink {
public:
    void message(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// A variable read and set by name, through a slot of its own as a task line's operand would.
QString valueOf(VariableTable& vars, QStringView name, MessageSink& sink) {
    VarSlot slot;
    return vars.Var_Value(VarKey(name), slot, sink).text();
}

void setText(VariableTable& vars, QStringView name, const QString& text, MessageSink& sink) {
    VarSlot slot;
    vars.Var_Set(VarKey(name), slot, Value(text), sink);
}

bool exists(const VariableTable& vars, QStringView name) {
    return vars.find(VarKey(name)) != nullptr;
}

TEST(VariableTable, NamesAgreeingInTheirFirstTenCharactersAreOneVariable) {
    VariableTable vars;
    Messages messages;
    vars.add(VarKey(u"abcdefghijkl"), QStringLiteral("1"));
    EXPECT_TRUE(exists(vars, u"abcdefghij"));
    EXPECT_TRUE(exists(vars, u"abcdefghijzz"));
    EXPECT_EQ(valueOf(vars, u"abcdefghij", messages), QStringLiteral("1"));
    EXPECT_EQ(vars.displayRows(), QStringList{QStringLiteral("abcdefghij1")});
    EXPECT_TRUE(messages.texts.isEmpty());
}

// Characters, not UTF-16 units: a character outside the Basic Multilingual Plane is one of the
// ten, and is neither cut in half nor made the same as another by its first half.
TEST(VariableTable, TheTenCharactersOfANameCountASurrogatePairOnce) {
    const struct {
        const char16_t* name;
        const char16_t* label;
    } cases[] = {
        {u"abcdefghi😀", u"abcdefghi😀"},
        {u"😀", u"😀         "},
        {u"abcdefghij😀", u"abcdefghij"},
        {u"😀😀😀😀😀😀😀😀😀😀😀", u"😀😀😀😀😀😀😀😀😀😀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VarKey(QStringView(c.name)).label(), QStringView(c.label).toString())
            << QStringView(c.name).toString().toStdString();

    VariableTable vars;
    vars.add(VarKey(u"abcdefghi😀"), QStringLiteral("1"));
    EXPECT_FALSE(exists(vars, u"abcdefghi😁"));
    EXPECT_EQ(vars.displayRows(), QStringList{QStringLiteral(u"abcdefghi😀1")});
}

TEST(VariableTable, MissingNamesAreReportedEveryTime) {
    VariableTable vars;
    Messages messages;
    EXPECT_EQ(valueOf(vars, u"x", messages), QStringLiteral("-52"));
    setText(vars, u"x", QStringLiteral("5"), messages);
    EXPECT_EQ(messages.texts, QStringList(2, QStringLiteral(u"変数が見つかりません")));
    EXPECT_EQ(vars.size(), 0);
}

TEST(VariableTable, SetReplacesAndRemoveDeletes) {
    VariableTable vars;
    Messages messages;
    vars.add(VarKey(u"cnt"), QStringLiteral("1"));
    setText(vars, u"cnt", QStringLiteral("\"s\""), messages);
    EXPECT_EQ(vars.displayRows(), QStringList{QStringLiteral("cnt       \"s\"")});
    EXPECT_TRUE(vars.Var_Remove(VarKey(u"cnt")));
    EXPECT_FALSE(vars.Var_Remove(VarKey(u"cnt")));
    EXPECT_EQ(vars.size(), 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(VariableTable, DisplayOrderIgnoresLetterCaseAndFollowsChanges) {
    VariableTable vars;
    for (const char16_t* name : {u"b", u"ab", u"A", u"a", u"c"})
        vars.add(VarKey(QStringView(name)), QStringLiteral("0"));
    const QStringList labels = [&] {
        QStringList list;
        for (const QString& row : vars.displayRows())
            list.append(row.left(10).trimmed());
        return list;
    }();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("ab"),
                                   QStringLiteral("b"), QStringLiteral("c")}));

    vars.Var_Remove(VarKey(u"ab"));
    vars.add(VarKey(u"aa"), QStringLiteral("9"));
    EXPECT_EQ(vars.displayRow(2), QStringLiteral("aa        9"));
    EXPECT_EQ(vars.displayRows().size(), 5);
}

TEST(VariableTable, DisplayOrderIsTheWholeRowWithLetterCaseIgnored) {
    VariableTable vars;
    Messages messages;
    // Names that differ only in case are ordered by their values; rows that are equal but for
    // case keep a fixed order, capitals first.
    const struct {
        const char16_t* name;
        const char16_t* value;
    } rows[] = {{u"b", u"0"}, {u"A", u"2"}, {u"c", u"7"},     {u"ab", u"0"},
                {u"a", u"1"}, {u"C", u"7"}, {u"x", u"\"Q\""}, {u"X", u"\"p\""}};
    for (const auto& row : rows)
        vars.add(VarKey(QStringView(row.name)), QString::fromUtf16(row.value));
    EXPECT_EQ(vars.displayRows(),
              (QStringList{"a         1", "A         2", "ab        0", "b         0",
                           "C         7", "c         7", "X         \"p\"", "x         \"Q\""}));

    // A new value can move a row: the order is the row's whole text.
    setText(vars, u"a", QStringLiteral("3"), messages);
    EXPECT_EQ(vars.displayRow(0), QStringLiteral("A         2"));
    EXPECT_EQ(vars.displayRow(1), QStringLiteral("a         3"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The order compares labels as QString::compare does with letter case ignored, for letters that
// fold to others, outside the Basic Multilingual Plane too, and for a lone surrogate.
TEST(VariableTable, DisplayOrderFoldsCaseAsTextComparisonDoes) {
    const QStringList names = {
        QStringLiteral(u"ss"),     QStringLiteral(u"ß"),  QStringLiteral(u"ſt"),
        QStringLiteral(u"st"),     QStringLiteral(u"K"),  QStringLiteral(u"\u212A"),
        QStringLiteral(u"k"),      QStringLiteral(u"σ"),  QStringLiteral(u"ς"),
        QStringLiteral(u"Σa"),     QStringLiteral(u"Ａ"), QStringLiteral(u"ａ"),
        QStringLiteral(u"A"),      QStringLiteral(u"𐐀"),  QStringLiteral(u"𐐨"),
        QStringLiteral(u"\uFFFF"), QStringLiteral(u"İ"),  QStringLiteral(u"i"),
        QString(QChar(0xD801)),    QStringLiteral(u"9"),  QStringLiteral(u"_"),
        QStringLiteral(u"変数"),
    };
    VariableTable vars;
    QStringList labels;
    for (const QString& name : names) {
        vars.add(VarKey(name), QStringLiteral("0"));
        labels.append(VarKey(name).label());
    }
    // Equal values: the labels alone decide, equal but for case in their exact order.
    std::sort(labels.begin(), labels.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    QStringList expected;
    for (const QString& label : labels)
        expected.append(label + u'0');
    EXPECT_EQ(vars.displayRows(), expected);
}

// The rows of a table holding ROWS (label → value) as a sort of all of them orders them: by
// label, then value, letter case ignored, then by the exact label.
QStringList wholeSort(const std::map<QString, QString>& rows) {
    QStringList sorted;
    for (const auto& [label, value] : rows)
        sorted.append(label + value);
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int folded = a.left(10).compare(b.left(10), Qt::CaseInsensitive);
        if (folded != 0)
            return folded < 0;
        const int byValue = a.mid(10).compare(b.mid(10), Qt::CaseInsensitive);
        return byValue != 0 ? byValue < 0 : a.left(10) < b.left(10);
    });
    return sorted;
}

// A window asks for the rows it shows, a few at a time, while rows come and go and values
// change: each row it is given is the one a sort of the whole table puts there, among labels
// equal but for case too, whose values then order them.
TEST(VariableTable, EachRowAskedForIsWhereAWholeSortPutsIt) {
    VariableTable vars;
    Messages messages;
    std::map<QString, QString> rows;  // label → value: what the table should hold
    std::mt19937 random(28);
    const auto pick = [&random](const QStringList& from) {
        return from[static_cast<qsizetype>(random() % static_cast<unsigned>(from.size()))];
    };
    const QStringList letters = {"a", "A", "b", "B"};
    const QStringList values = {"1", "10", "2", "\"x\"", "\"X\"", "\"y\""};
    const auto anyLabel = [&] { return std::next(rows.begin(), random() % rows.size())->first; };
    // The table filled first; then values change with no row added or removed, which is when
    // the order is kept and only mended where a value can move a row; then everything mixes.
    for (int step = 0; step < 6000; ++step) {
        const unsigned what = step < 600 ? 0 : step < 4000 ? 4 + random() % 6 : random() % 10;
        if (what < 3 || rows.empty()) {
            const QString name = pick(letters) + pick(letters) + QString::number(random() % 30);
            const QString value = pick(values);
            vars.add(VarKey(name), value);
            rows[VarKey(name).label()] = value;
        } else if (what < 4) {
            const QString label = anyLabel();
            vars.Var_Remove(VarKey(label));
            rows.erase(label);
        } else if (what < 7) {
            const QString label = anyLabel();
            const QString value = pick(values);
            setText(vars, label, value, messages);
            rows[label] = value;
        } else {
            const QStringList sorted = wholeSort(rows);
            const int index = static_cast<int>(random() % rows.size());
            ASSERT_EQ(vars.displayRow(index), sorted[index]) << "step " << step;
        }
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_GT(rows.size(), 300u);
}

// Rows are put in order only around those a window asks for. Labels here come in threes equal
// but for case, so that wherever that part ends it parts such a three; a new value moves a row
// within its three, from outside the rows in order into them or the other way, and every row the
// window then reads, from where it looks on, is the one a sort of the whole table puts there.
TEST(VariableTable, ANewValueMovesARowIntoTheRowsInOrder) {
    VariableTable vars;
    Messages messages;
    std::map<QString, QString> rows;
    for (int i = 0; i < 400; ++i) {
        for (const char* letters : {"ab", "aB", "Ab"}) {
            const QString name =
                QLatin1String(letters) + QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
            vars.add(VarKey(name), QStringLiteral("5"));
            rows[VarKey(name).label()] = QStringLiteral("5");
        }
    }
    QStringList sorted = wholeSort(rows);
    for (const int looksAt : {0, 700}) {
        for (int moved = std::max(looksAt - 300, 0); moved < std::min(looksAt + 300, 1200);
             ++moved) {
            // A row added and taken out again: the order is made anew around where it looks.
            vars.add(VarKey(u"zz"), QStringLiteral("0"));
            vars.Var_Remove(VarKey(u"zz"));
            ASSERT_EQ(vars.displayRow(looksAt), sorted[looksAt]);
            // Each value sorts before the one set just before it.
            const QString label = sorted[moved].left(10);
            const QString value = QString::number(9999 - moved);
            setText(vars, label, value, messages);
            rows[label] = value;
            sorted = wholeSort(rows);
            for (int index = looksAt; index < std::min(looksAt + 300, 1200); ++index)
                ASSERT_EQ(vars.displayRow(index), sorted[index]) << "moved " << moved;
        }
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(VariableTable, LookupsStayCorrectAtTenThousandRows) {
    VariableTable vars;
    Messages messages;
    for (int i = 0; i < VariableTable::kMaxRows; ++i)
        vars.add(VarKey(QStringLiteral("v%1").arg(i)), QString::number(i));
    EXPECT_EQ(vars.size(), VariableTable::kMaxRows);
    EXPECT_EQ(valueOf(vars, u"v9999", messages), QStringLiteral("9999"));
    EXPECT_EQ(valueOf(vars, u"v0", messages), QStringLiteral("0"));
    EXPECT_EQ(vars.displayRow(0), QStringLiteral("v0        0"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A computed number is kept as the number and written out only when read as text; either way
// the text is numberText's and the number is what that text reads as.
TEST(Value, AComputedNumberReadsAsItsTextWould) {
    const double numbers[] = {0,
                              -0.0,
                              7,
                              -52,
                              1e15 - 1,
                              1e15,
                              -1e15,
                              0.5,
                              0.1 + 0.2,
                              1.0 / 3,
                              123456789.123456789,
                              1e-5,
                              1e300,
                              std::nan(""),
                              HUGE_VAL,
                              -HUGE_VAL};
    for (const double number : numbers) {
        const QString text = numberText(number);
        const Value value = Value::ofNumber(number);
        // Number first, then the text, as a loop and then the variable window would read it.
        EXPECT_EQ(value.number(), readNumber(text)) << text.toStdString();
        EXPECT_FALSE(std::signbit(value.number()) && value.number() == 0) << text.toStdString();
        EXPECT_EQ(value.text(), text);
        EXPECT_FALSE(value.isString());
        EXPECT_FALSE(value.startsWithQuote());
    }
    const Value quoted(QStringLiteral("\"a\"")), inner(QStringLiteral("1\"")),
        plain(QStringLiteral(" 12x"));
    EXPECT_TRUE(quoted.isString() && quoted.startsWithQuote());
    EXPECT_TRUE(inner.isString() && !inner.startsWithQuote());
    EXPECT_FALSE(plain.isString());
    EXPECT_EQ(plain.number(), 12);
    EXPECT_EQ(plain.text(), QStringLiteral(" 12x"));
}

// A slot remembers where a name's row is until rows come or go, and never answers for another
// table.
TEST(VariableTable, ASlotFollowsRowsAddedAndRemoved) {
    VariableTable vars;
    VariableTable other;
    Messages messages;
    const VarKey key(u"n");
    VarSlot slot;
    vars.add(key, QStringLiteral("1"));
    vars.Var_SetNumber(key, slot, 5, messages);
    EXPECT_EQ(vars.Var_Value(key, slot, messages).text(), QStringLiteral("5"));
    EXPECT_EQ(other.Var_Value(key, slot, messages).text(), kMissingVariableValue);

    vars.Var_Remove(key);
    EXPECT_EQ(vars.Var_Value(key, slot, messages).text(), kMissingVariableValue);
    vars.Var_SetNumber(key, slot, 6, messages);
    EXPECT_EQ(vars.size(), 0);

    vars.add(VarKey(u"m"), QStringLiteral("0"));
    vars.add(key, QStringLiteral("2"));
    vars.Var_Set(key, slot, Value(QStringLiteral("\"s\"")), messages);
    EXPECT_EQ(valueOf(vars, u"n", messages), QStringLiteral("\"s\""));
    // A value orders only rows whose labels are equal but for case.
    vars.add(VarKey(u"N"), QStringLiteral("3"));
    EXPECT_EQ(vars.displayRows(), (QStringList{"m         0", "n         \"s\"", "N         3"}));
    vars.Var_SetNumber(key, slot, 5, messages);
    EXPECT_EQ(vars.displayRows(), (QStringList{"m         0", "N         3", "n         5"}));
    VarSlot mSlot;
    vars.Var_SetNumber(VarKey(u"m"), mSlot, 9, messages);
    EXPECT_EQ(vars.displayRow(0), QStringLiteral("m         9"));
    vars.clear();
    vars.Var_SetNumber(key, slot, 7, messages);
    EXPECT_EQ(vars.size(), 0);
    EXPECT_EQ(messages.texts.size(), 4);
}

// A run bounds its stores by the characters they hold, so the table keeps that count through
// every change: texts count their length, a whole number none until written, and writing a
// number's text for the window later changes nothing the count relies on.
TEST(VariableTable, CountsTheCharactersItsValuesHold) {
    VariableTable vars;
    Messages messages;
    const VarKey a(u"a");
    const VarKey b(u"b");
    VarSlot aSlot;
    VarSlot bSlot;
    vars.add(a, QStringLiteral("\"abc\""));
    vars.add(b, Value::ofNumber(12345));
    EXPECT_EQ(vars.characters(), 5);
    vars.displayRows();  // writes b's text for the window
    vars.Var_Set(b, bSlot, Value(QStringLiteral("xy")), messages);
    EXPECT_EQ(vars.characters(), 7);
    vars.Var_SetNumber(a, aSlot, 1.5, messages);  // not whole: its text "1.5" is written at once
    EXPECT_EQ(vars.characters(), 5);
    setText(vars, u"a", QStringLiteral("1234"), messages);
    EXPECT_EQ(vars.characters(), 6);
    EXPECT_EQ(vars.heldLength(a, aSlot), 4);
    vars.Var_SetNumber(b, bSlot, 7, messages);
    vars.displayRows();
    EXPECT_TRUE(vars.Var_Remove(b));
    EXPECT_EQ(vars.characters(), 4);
    EXPECT_EQ(vars.heldLength(b, bSlot), std::nullopt);
    vars.Var_Set(b, bSlot, Value(QStringLiteral("missing")), messages);
    EXPECT_EQ(vars.characters(), 4);
    vars.clear();
    EXPECT_EQ(vars.characters(), 0);
    EXPECT_EQ(messages.texts.size(), 1);
}

}  // namespace
