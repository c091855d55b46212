// The portal desktop against a stand-in portal on a private bus: the order of a session's
// calls, the input a task file sends, one session for the desktop's life and the permission kept
// for later starts, a refusal that lets no input through, and Dst and Cls that say what they
// could not do while the run goes on.

#include "language/linewriters.h"
#include "portalfixture.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWindow>

using namespace velmorin;
using namespace std::chrono_literals;

namespace {

// Takes the clipboard text, or refuses it.
class TestClipboard final : public ClipboardOwner {
public:
    explicit TestClipboard(bool takes, QStringList& texts) : m_takes(takes), m_texts(texts) {}
    bool setText(const QString& text) override {
        if (m_takes)
            m_texts.append(text);
        return m_takes;
    }

private:
    bool m_takes;
    QStringList& m_texts;
};

const QString kCannotClose =
    QStringLiteral(u"このデスクトップでは他のプログラムのウィンドウを閉じられません");
const QString kNoClipboard = QStringLiteral(
    u"このデスクトップでは、プログラムのウィンドウが前面にあるときしかクリップボードに文字列を"
    u"送れません");
const QString kFinished = QStringLiteral(u"終了しました");

}  // namespace

TEST_F(PortalDesktopTest, RunSendsItsInputThroughOneSessionClosedAtTheEnd) {
    startPortal({});
    desktop();
    const RunOutcome outcome = run({
        write::Pos(u"100", u"200"),
        write::Pos(u"1300", u"10"),  // on the second screen, which starts at x 1280
        write::Clk(u"左ボタン"),
        write::Och(u"A"),
        write::Ost(u"a"),  // code 97: the keypad's 1, sent as the digit it types
        write::Osp(u"0x0D : Enter"),
        write::Clk(u"右ボタン"),
    });
    EXPECT_EQ(outcome, RunOutcome::Finished);
    EXPECT_EQ(user.messages, QStringList{QStringLiteral(u"終了しました")});
    EXPECT_EQ(portal().calls(), kSessionStart + lines({
                                                    "NotifyPointerMotionAbsolute 44 100 200",
                                                    "NotifyPointerMotionAbsolute 45 20 10",
                                                    "NotifyPointerButton 272 1",
                                                    "NotifyPointerButton 272 0",
                                                    "NotifyKeyboardKeysym 0x61 1",
                                                    "NotifyKeyboardKeysym 0x61 0",
                                                    "NotifyKeyboardKeysym 0x31 1",
                                                    "NotifyKeyboardKeysym 0x31 0",
                                                    "NotifyKeyboardKeysym 0xff0d 1",
                                                    "NotifyKeyboardKeysym 0xff0d 0",
                                                    "NotifyPointerButton 273 1",
                                                    "NotifyPointerButton 273 0",
                                                }));
    // The session outlives the run and ends with the desktop.
    endDesktop();
    EXPECT_EQ(portal().calls().constLast(), QStringLiteral("Session.Close"));
}

// GNOME 43's portal (version 1) asks at each new session: the program asks once for its life.
// A later portal keeps the permission, and the next start hands its token back.
TEST_F(PortalDesktopTest, TheDesktopAsksOncePerProgramAndNotAgainWhereItCanKeepThePermission) {
    struct Case {
        const char* name;
        uint version;
        QString secondStartDevices;  // how the next program start selects its devices
        QString kept;                // the token stored after the second start
    };
    const Case cases[] = {
        {"version 1", 1, QStringLiteral("SelectDevices types=3"), QString()},
        {"version 2", 2,
         QStringLiteral("SelectDevices persist_mode=2 restore_token=token1 types=3"),
         QStringLiteral("token2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tokens.token.clear();
        startPortal({.version = c.version});
        desktop();
        run({write::Och(u"A")});
        run({write::Och(u"B")});
        run({write::Fin()});
        QStringList firstStart = kSessionStart;
        if (c.version < 2)
            firstStart[1] = QStringLiteral("SelectDevices types=3");
        EXPECT_EQ(withoutNotifications(portal().calls()), firstStart);
        EXPECT_EQ(portal().calls().filter(QStringLiteral("NotifyKeyboardKeysym")).size(), 4);

        endDesktop();
        desktop();
        run({write::Och(u"C")});
        EXPECT_EQ(withoutNotifications(portal().calls()),
                  firstStart + lines({"Session.Close", "CreateSession"}) +
                      QStringList{c.secondStartDevices} +
                      lines({"SelectSources multiple=true types=1", "Start"}));
        EXPECT_EQ(tokens.token, c.kept);
        TearDown();
    }
}

TEST_F(PortalDesktopTest, TheQuestionBelongsToTheProgramsWindow) {
    startPortal({});
    desktop(
        {.tokens = tokens.store(), .parentWindow = [] { return QStringLiteral("x11:4a0003"); }});
    run({write::Och(u"A")});
    EXPECT_EQ(portal().calls().value(3), QStringLiteral("Start parent=x11:4a0003"));
}

TEST_F(PortalDesktopTest, ASessionTheDesktopEndedIsAskedForAgainAtTheNextRun) {
    startPortal({});
    PortalDesktop& portalDesktop = desktop();
    run({write::Och(u"A")});
    portal().closeSessionFromDesktop();
    const QDeadlineTimer deadline(5000);
    while (!portalDesktop.unavailableReason() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(run({write::Och(u"B")}), RunOutcome::Finished);
    EXPECT_EQ(withoutNotifications(portal().calls()).filter(QStringLiteral("Start")).size(), 2);
    EXPECT_EQ(portal().calls().constLast(), QStringLiteral("NotifyKeyboardKeysym 0x62 0"));
}

// The permission is a secret of the user's: it goes to the program's own settings file only.
TEST(PortalTokenStore, KeepsTheTokenInTheProgramsSettings) {
    const portal::TokenStore store = portal::settingsTokenStore();
    store.save(QStringLiteral("secret1"));
    EXPECT_EQ(store.load(), QStringLiteral("secret1"));
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") +
               QStringLiteral("/velmorin/velmorin2.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("secret1"));
    store.save({});
    EXPECT_EQ(store.load(), QString());
}

// A Start that is not granted: the run stops at its first desktop line with the reason, and
// nothing is typed.
TEST_F(PortalDesktopTest, ARefusedStartLetsNoInputThrough) {
    struct Case {
        const char* name;
        FakePortal::StartAnswer start;
        QString reason;
        QStringList calls;
    };
    const QStringList refusedStart = kSessionStart + lines({"Session.Close"});
    const Case cases[] = {
        {"user said no", FakePortal::StartAnswer::Cancel,
         QStringLiteral(
             u"デスクトップでリモート操作が許可されなかったため、キーとマウスを操作できません"),
         refusedStart},
        {"desktop said no", FakePortal::StartAnswer::Refuse,
         QStringLiteral(u"デスクトップがリモート操作を断ったため、キーとマウスを操作できません"),
         refusedStart},
        {"shared with remote interaction off", FakePortal::StartAnswer::Grant,
         QStringLiteral(u"デスクトップの確認で「リモート操作を許可」がオフのまま共有されたため、"
                        u"キーとマウスを操作できません。「リモート操作を許可」をオンにして共有し、"
                        u"もう一度実行してください"),
         refusedStart},
        {"no answer in time", FakePortal::StartAnswer::Silent,
         QStringLiteral(u"デスクトップからリモート操作の許可の返事がなかったため、"
                        u"キーとマウスを操作できません"),
         kSessionStart + lines({"Request.Close", "Session.Close"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A grant without devices is GNOME's dialog shared with its switch left off.
        startPortal({.start = c.start, .devices = 0});
        tokens.token.clear();
        PortalDesktop& portalDesktop = desktop(300ms);
        user.messages.clear();
        // The first line that needs the desktop stops the run with the reason.
        EXPECT_EQ(run({write::Och(u"A"), write::Pos(u"1", u"2"), write::Clk(u"左ボタン")}),
                  RunOutcome::DesktopRefused);
        EXPECT_EQ(user.messages, QStringList{c.reason});
        EXPECT_EQ(portal().calls(), c.calls);
        // The next run asks again.
        EXPECT_EQ(portalDesktop.unavailableReason(), std::nullopt);
        TearDown();
    }
}

TEST_F(PortalDesktopTest, WithoutAPortalTheRunIsToldWhy) {
    desktop();
    EXPECT_EQ(run({write::Och(u"A")}), RunOutcome::DesktopRefused);
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages.constFirst().startsWith(QStringLiteral(
        u"リモート操作のポータル（org.freedesktop.portal.RemoteDesktop）が使えないため")))
        << user.messages.constFirst().toStdString();
}

TEST_F(PortalDesktopTest, ASessionTheDesktopEndsTakesNoMoreInput) {
    startPortal({});
    PortalDesktop& portalDesktop = desktop();
    bool closed = false;
    user.onWait = [&] {
        if (closed)
            return;
        closed = true;
        portal().closeSessionFromDesktop();
        const QDeadlineTimer deadline(5000);
        while (!portalDesktop.unavailableReason() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    run({write::Och(u"A"), write::Och(u"B")});
    EXPECT_EQ(portal().calls(), kSessionStart + lines({"NotifyKeyboardKeysym 0x61 1"}));
}

// Another program's window in front: Dst says nothing can close it, and the run goes on.
TEST_F(PortalDesktopTest, DstClosesOnlyTheProgramsOwnWindowAndTheRunGoesOn) {
    startPortal({});
    PortalDesktop& portalDesktop = desktop();
    QWindow own;
    QList<WindowHandle> asked;
    portalDesktop.setOwnWindowCloser([&](WindowHandle window) {
        asked.append(window);
        return window == own.winId();
    });

    EXPECT_EQ(run({write::Dst(), write::Och(u"A")}), RunOutcome::Finished);
    EXPECT_EQ(user.messages, (QStringList{kCannotClose, kFinished}));
    EXPECT_TRUE(fellShort);
    EXPECT_EQ(portal().calls().filter(QStringLiteral("NotifyKeyboardKeysym 0x61")).size(), 2);
    asked.clear();
    user.messages.clear();

    own.show();
    own.requestActivate();
    const QDeadlineTimer deadline(5000);
    while (QGuiApplication::focusWindow() != &own && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(QGuiApplication::focusWindow(), &own);
    EXPECT_EQ(run({write::Dst()}), RunOutcome::Finished);
    EXPECT_EQ(asked, QList<WindowHandle>{own.winId()});
    EXPECT_EQ(user.messages, QStringList{kFinished});
    EXPECT_FALSE(fellShort);
}

// Cls goes to the compositor's clipboard where it offers one; where nothing can own the
// clipboard, Cls says so and the run goes on.
TEST_F(PortalDesktopTest, ClsSaysWhenNothingCanOwnTheClipboard) {
    struct Case {
        const char* name;
        std::optional<bool> clipboardTakes;  // nothing: the compositor offers no clipboard
        QStringList messages;
        QStringList texts;
    };
    const Case cases[] = {
        {"data control", true, {kFinished}, {QStringLiteral("abc")}},
        {"data control refuses", false, {kNoClipboard, kFinished}, {}},
        // No window of the program is active, so Qt's clipboard would not reach the desktop.
        {"no data control", std::nullopt, {kNoClipboard, kFinished}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({});
        QStringList texts;
        PortalSetup setup{.tokens = tokens.store()};
        if (c.clipboardTakes)
            setup.clipboard = std::make_unique<TestClipboard>(*c.clipboardTakes, texts);
        desktop(std::move(setup));
        user.messages.clear();
        EXPECT_EQ(run({write::Var(u"a"), write::MovString(u"a", u"abc"), write::Psh(u"a", u"1"),
                       write::Cls(u"1"), write::Och(u"A")}),
                  RunOutcome::Finished);
        EXPECT_EQ(user.messages, c.messages);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(fellShort, c.messages.size() > 1);
        EXPECT_EQ(portal().calls().filter(QStringLiteral("NotifyKeyboardKeysym 0x61")).size(), 2);
        TearDown();
    }
}

// velmorin2-run on the portal desktop: 0 when all was done; 1 when a line could not be done,
// whether the run ended there (a refusal) or went on past it (Dst, Cls), as the record shows.
TEST_F(PortalDesktopTest, TheRunnersExitStatusSaysWhetherAllWasDone) {
    struct Case {
        const char* name;
        FakePortal::StartAnswer start;
        QStringList task;
        int status;
        QStringList record;  // the record's lines before "variables:"
    };
    const QString cannotType = QStringLiteral(
        u"message: デスクトップでリモート操作が許可されなかったため、キーとマウスを"
        u"操作できません");
    const Case cases[] = {
        {"all done",
         FakePortal::StartAnswer::Grant,
         {write::Och(u"A")},
         0,
         lines({"key-down 65", "key-up 65", "message: 終了しました"})},
        {"Dst on another program's window",
         FakePortal::StartAnswer::Grant,
         {write::Dst(), write::Och(u"A")},
         1,
         QStringList{QStringLiteral("close-foreground"),
                     QStringLiteral("message: ") + kCannotClose} +
             lines({"key-down 65", "key-up 65", "message: 終了しました"})},
        {"Cls with no clipboard to own",
         FakePortal::StartAnswer::Grant,
         {write::Var(u"a"), write::MovString(u"a", u"abc"), write::Psh(u"a", u"1"),
          write::Cls(u"1")},
         1,
         // The record says what was done: no clipboard line for text that went nowhere.
         QStringList{QStringLiteral("message: ") + kNoClipboard,
                     QStringLiteral("message: 終了しました")}},
        {"refused", FakePortal::StartAnswer::Cancel, {write::Och(u"A")}, 1, {cannotType}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({.start = c.start});
        QProcess runner;
        startRunner(runner, dir, c.task);
        ASSERT_TRUE(runner.waitForFinished(30000));
        EXPECT_EQ(recordOf(runner), c.record) << runner.readAllStandardError().toStdString();
        EXPECT_EQ(runner.exitCode(), c.status);
        TearDown();
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's settings go to a folder of the test's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
