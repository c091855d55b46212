// The portal desktop asks its user only once a run sends input, lets the program take the
// keyboard back after the question, and fails the line of a key the compositor cannot type
// instead of letting the portal drop it.

#include "language/linewriters.h"
#include "portalfixture.h"

using namespace velmorin;

namespace {

constexpr quint32 kZenkaku = 0xff28;

}  // namespace

// Variables, waits and the clipboard do not touch the portal; the desktop asks at the first
// line that sends input, once.
TEST_F(PortalDesktopTest, TheDesktopIsAskedAtTheFirstLineThatSendsInput) {
    startPortal({});
    desktop();
    EXPECT_EQ(run({write::Var(u"a"), write::Wai(u"1"), write::Inc(u"a", u"1")}),
              RunOutcome::Finished);
    EXPECT_EQ(portal().calls(), QStringList());
    EXPECT_EQ(run({write::Var(u"a"), write::Pos(u"5", u"6"), write::Och(u"A")}),
              RunOutcome::Finished);
    EXPECT_EQ(withoutNotifications(portal().calls()), kSessionStart);
}

// A question refused at the run's last line still fails the run.
TEST_F(PortalDesktopTest, AQuestionRefusedAtTheLastLineFailsTheRun) {
    const QString refused = QStringLiteral(
        u"デスクトップでリモート操作が許可されなかったため、キーとマウスを操作できません");
    for (const QString& line :
         {write::Pos(u"1", u"2"), write::Clk(u"左ボタン"), write::Osp(u"0x0D : Enter")}) {
        SCOPED_TRACE(line.toStdString());
        startPortal({.start = FakePortal::StartAnswer::Cancel});
        desktop();
        user.messages.clear();
        EXPECT_EQ(run({write::Var(u"a"), line}), RunOutcome::DesktopRefused);
        EXPECT_EQ(user.messages, QStringList{refused});
        TearDown();
    }
}

// The program waits for its keyboard after the question, before the first input goes out; a
// session already open asks nothing and waits for nothing.
TEST_F(PortalDesktopTest, TheProgramTakesTheKeyboardBackAfterTheQuestion) {
    startPortal({});
    QList<QStringList> callsAtWait;
    desktop(
        {.tokens = tokens.store(), .afterQuestion = [&] { callsAtWait.append(portal().calls()); }});
    run({write::Och(u"A")});
    run({write::Och(u"B")});
    EXPECT_EQ(callsAtWait, QList<QStringList>{kSessionStart});
}

// GNOME and KDE drop a keysym their keymap lacks and answer the call as done: the line fails
// instead, wherever it stands in the run, and nothing of it is sent.
TEST_F(PortalDesktopTest, AKeyTheKeymapLacksFailsItsLine) {
    const QString noZenkaku = QStringLiteral(
        u"デスクトップのキー配列に、仮想キーコード 0x7C のキー（keysym 0xff28）がないため"
        u"入力できません");
    struct Case {
        const char* name;
        QStringList task;
        QStringList sent;  // keysyms pressed
    };
    const Case cases[] = {
        {"first line", {write::Osp(u"0x7C : 全角切替"), write::Och(u"A")}, {}},
        {"last line", {write::Och(u"A"), write::Osp(u"0x7C : 全角切替")}, {"0x61"}},
        {"in a text ('|' is code 0x7C)", {write::Ost(u"A|B")}, {"0x61"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({});
        int reads = 0;
        desktop({.tokens = tokens.store(), .readKeymap = [&reads] {
                     ++reads;
                     return std::function<bool(quint32)>(
                         [](quint32 keysym) { return keysym != kZenkaku; });
                 }});
        user.messages.clear();
        EXPECT_EQ(run(c.task), RunOutcome::DesktopRefused);
        QStringList sent;
        for (const QString& call : portal().calls().filter(QStringLiteral("Keysym"))) {
            if (call.endsWith(QStringLiteral(" 1")))
                sent.append(call.section(u' ', 1, 1));
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(user.messages, QStringList{noZenkaku});
        EXPECT_EQ(reads, 1);
        TearDown();
    }
}

// Where the keymap cannot be read (a seat without a keyboard yet), no key is refused.
TEST_F(PortalDesktopTest, AKeymapThatCannotBeReadRefusesNoKey) {
    startPortal({});
    desktop(
        {.tokens = tokens.store(), .readKeymap = [] { return std::function<bool(quint32)>(); }});
    EXPECT_EQ(run({write::Osp(u"0x7C : 全角切替")}), RunOutcome::Finished);
    EXPECT_EQ(portal().calls().filter(QStringLiteral("0xff28")).size(), 2);
}
