#include "language/variabletable.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

class Messages : public MessageSink {
public:
    void message(const QString& text) override { texts.append(text); }
    QStringList texts;
};

TEST(VariableTable, NamesAgreeingInTheirFirstTenCharactersAreOneVariable) {
    VariableTable vars;
    Messages messages;
    vars.add(VarKey(u"abcdefghijkl"), QStringLiteral("1"));
    EXPECT_TRUE(vars.Var_Exists(u"abcdefghij"));
    EXPECT_TRUE(vars.Var_Exists(u"abcdefghijzz"));
    EXPECT_EQ(vars.Var_Get(u"abcdefghij", messages), QStringLiteral("1"));
    EXPECT_EQ(vars.displayRows(), QStringList{QStringLiteral("abcdefghij1")});
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(VariableTable, MissingNamesAreReportedEveryTime) {
    VariableTable vars;
    Messages messages;
    EXPECT_EQ(vars.Var_Get(u"x", messages), QStringLiteral("-52"));
    vars.Var_Set(u"x", QStringLiteral("5"), messages);
    EXPECT_EQ(messages.texts, QStringList(2, QStringLiteral(u"変数が見つかりません")));
    EXPECT_EQ(vars.size(), 0);
}

TEST(VariableTable, SetReplacesAndRemoveDeletes) {
    VariableTable vars;
    Messages messages;
    vars.add(VarKey(u"cnt"), QStringLiteral("1"));
    vars.Var_Set(u"cnt", QStringLiteral("\"s\""), messages);
    EXPECT_EQ(vars.displayRows(), QStringList{QStringLiteral("cnt       \"s\"")});
    EXPECT_TRUE(vars.Var_Remove(u"cnt"));
    EXPECT_FALSE(vars.Var_Remove(u"cnt"));
    EXPECT_EQ(vars.size(), 0);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST(VariableTable, ResolveOperandTakesDigitsAsWrittenAndNamesByValue) {
    VariableTable vars;
    Messages messages;
    vars.add(VarKey(u"w"), QStringLiteral("250"));
    EXPECT_EQ(vars.ResolveOperand(QStringLiteral("007"), messages), QStringLiteral("007"));
    EXPECT_EQ(vars.ResolveOperand(QStringLiteral("12ms"), messages), QStringLiteral("12ms"));
    EXPECT_EQ(vars.ResolveOperand(QStringLiteral("w"), messages), QStringLiteral("250"));
    EXPECT_EQ(vars.ResolveOperand(QString(), messages), QString());
    EXPECT_TRUE(messages.texts.isEmpty());
    // "-5" does not start with a digit: it names a variable.
    EXPECT_EQ(vars.ResolveOperand(QStringLiteral("-5"), messages), QStringLiteral("-52"));
    EXPECT_EQ(messages.texts.size(), 1);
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

    vars.Var_Remove(u"ab");
    vars.add(VarKey(u"aa"), QStringLiteral("9"));
    EXPECT_EQ(vars.displayRow(2), QStringLiteral("aa        9"));
    EXPECT_EQ(vars.displayRows().size(), 5);
}

TEST(VariableTable, LookupsStayCorrectAtTenThousandRows) {
    VariableTable vars;
    Messages messages;
    for (int i = 0; i < VariableTable::kMaxRows; ++i)
        vars.add(VarKey(QStringLiteral("v%1").arg(i)), QString::number(i));
    EXPECT_EQ(vars.size(), VariableTable::kMaxRows);
    EXPECT_EQ(vars.Var_Get(u"v9999", messages), QStringLiteral("9999"));
    EXPECT_EQ(vars.Var_Get(u"v0", messages), QStringLiteral("0"));
    EXPECT_EQ(vars.displayRow(0), QStringLiteral("v0        0"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

}  // namespace
