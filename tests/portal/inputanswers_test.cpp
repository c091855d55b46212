// Input goes to the portal without waiting for each answer; the run waits for the answers where
// it must, and a refusal still fails the line that sent the refused input.

#include "language/linewriters.h"
#include "portalfixture.h"

#include <QElapsedTimer>

using namespace velmorin;

namespace {

const QString kRefused =
    QStringLiteral(u"デスクトップがキーまたはマウスの操作を受け付けませんでした：input refused");

}  // namespace

// A portal that has not answered yet does not hold up the next key: presses and releases go out
// one after another, in order, and settling waits for every answer.
TEST_F(PortalDesktopTest, KeysGoOutWithoutWaitingForTheirAnswers) {
    startPortal({});
    PortalDesktop& portalDesktop = desktop();
    portalDesktop.beginRun([] { return false; });
    portalDesktop.keyEvent('A', KeyAction::Press);  // opens the session
    portalDesktop.keyEvent('A', KeyAction::Release);
    ASSERT_TRUE(portalDesktop.settle());
    portal().holdInputAnswers(true);
    QElapsedTimer sent;
    sent.start();
    for (const char key : {'B', 'C'}) {
        portalDesktop.keyEvent(static_cast<quint8>(key), KeyAction::Press);
        portalDesktop.keyEvent(static_cast<quint8>(key), KeyAction::Release);
    }
    // Waiting for an answer the portal holds back would have taken the call's whole time limit.
    EXPECT_LT(sent.elapsed(), 5000);
    portal().holdInputAnswers(false);
    EXPECT_TRUE(portalDesktop.settle());
    EXPECT_FALSE(portalDesktop.settle());
    EXPECT_EQ(portalDesktop.unavailableReason(), std::nullopt);
    const QStringList calls = portal().calls();
    EXPECT_EQ(calls.mid(calls.size() - 4),
              lines({"NotifyKeyboardKeysym 0x62 1", "NotifyKeyboardKeysym 0x62 0",
                     "NotifyKeyboardKeysym 0x63 1", "NotifyKeyboardKeysym 0x63 0"}));
    portalDesktop.endRun();
}

// Whichever input the portal refuses, the line that sent it fails and the run ends there; what
// the run held is let go of.
TEST_F(PortalDesktopTest, ARefusedInputFailsItsLine) {
    struct Case {
        const char* name;
        int refuseFrom;  // counting the input calls of the run from 1
        QStringList task;
        QStringList lastInput;
    };
    const Case cases[] = {
        {"the first press",
         1,
         {write::Och(u"A"), write::Och(u"B")},
         lines({"NotifyKeyboardKeysym 0x61 1", "NotifyKeyboardKeysym 0x61 0"})},
        {"a press after others",
         3,
         {write::Och(u"A"), write::Och(u"B"), write::Och(u"C")},
         lines({"NotifyKeyboardKeysym 0x62 1", "NotifyKeyboardKeysym 0x62 0"})},
        {"a click",
         2,
         {write::Pos(u"5", u"6"), write::Clk(u"左ボタン"), write::Och(u"C")},
         lines({"NotifyPointerButton 272 1", "NotifyPointerButton 272 0"})},
        {"a move",
         1,
         {write::Pos(u"5", u"6"), write::Och(u"C")},
         lines({"NotifyPointerMotionAbsolute 44 5 6"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({.refuseInputFrom = c.refuseFrom});
        desktop();
        user.messages.clear();
        EXPECT_EQ(run(c.task), RunOutcome::DesktopRefused);
        EXPECT_EQ(user.messages, QStringList{kRefused});
        const QStringList calls = portal().calls();
        const QStringList input = calls.filter(QStringLiteral("Notify"));
        EXPECT_EQ(input.mid(input.size() - c.lastInput.size()), c.lastInput);
        TearDown();
    }
}
