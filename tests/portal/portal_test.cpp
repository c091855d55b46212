// The portal desktop against a stand-in portal on a private bus: the order of a session's
// calls, the input a task file sends, the session's end with the run, and a refusal that lets
// no input through.

#include "engine/taskrunner.h"
#include "fakeportal.h"
#include "language/linewriters.h"
#include "platform/log/logmachine.h"
#include "platform/portal/portaldesktop.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>

using namespace velmorin;
using namespace std::chrono_literals;

namespace {

// Answers the start question OK, records messages, and lets a test act at each wait; waits
// return at once after handling pending events.
class TestUser final : public UserInteraction {
public:
    void message(const QString& text) override { messages.append(text); }
    bool question(const QString&) override { return true; }
    void beep() override {}
    void pumpEvents() override { QCoreApplication::processEvents(); }
    void waitMs(double) override {
        QCoreApplication::processEvents();
        if (onWait)
            onWait();
    }
    void endProgram() override {}

    QStringList messages;
    std::function<void()> onWait;
};

QStringList lines(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

QStringList withoutNotifications(const QStringList& calls) {
    QStringList kept;
    for (const QString& call : calls) {
        if (!call.startsWith(QStringLiteral("Notify")))
            kept.append(call);
    }
    return kept;
}

const QStringList kSessionStart{
    QStringLiteral("CreateSession"),
    QStringLiteral("SelectDevices persist_mode=1 types=3"),
    QStringLiteral("SelectSources multiple=true types=1"),
    QStringLiteral("Start"),
};

}  // namespace

class PortalDesktopTest : public testing::Test {
protected:
    // One private bus for the suite; nothing here may reach the user's own bus or portal.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        const QString config = s_dir->filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // No service folders: a name nobody owns is never started on demand.
        file.write(QStringLiteral("<busconfig><type>session</type>"
                                  "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow receive_sender=\"*\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>")
                       .arg(s_dir->path())
                       .toUtf8());
        file.close();
        s_daemon = new QProcess;
        s_daemon->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--config-file=") + config,
                         QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        ASSERT_TRUE(s_daemon->waitForReadyRead(10000));
        s_address = QString::fromUtf8(s_daemon->readLine().trimmed());
        ASSERT_FALSE(s_address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_address.toUtf8());
    }

    static void TearDownTestSuite() {
        s_daemon->terminate();
        s_daemon->waitForFinished();
        delete s_daemon;
        delete s_dir;
    }

    void TearDown() override {
        m_desktop.reset();
        m_portal.reset();
        QDBusConnection::disconnectFromBus(m_clientName);
    }

    void startPortal(FakePortal::Script script) {
        m_portal = std::make_unique<FakePortal>(s_address, script);
    }

    PortalDesktop& desktop(std::chrono::milliseconds answerTimeout = 5s) {
        m_clientName = QStringLiteral("client-%1").arg(++s_clients);
        m_desktop = std::make_unique<PortalDesktop>(
            QDBusConnection::connectToBus(s_address, m_clientName), answerTimeout);
        return *m_desktop;
    }

    RunOutcome run(const QStringList& lines) {
        LineListSource tasks(lines);
        VariableTable vars;
        KeepStore keep;
        // The portal drives input only: the machine's services stay quiet here.
        EventList machineEvents;
        LogMachine machine(machineEvents);
        TaskRunner runner(tasks, vars, keep, *m_desktop, machine, user);
        return runner.run();
    }

    FakePortal& portal() { return *m_portal; }

    TestUser user;

private:
    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_daemon = nullptr;
    static inline QString s_address;
    static inline int s_clients = 0;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<PortalDesktop> m_desktop;
    QString m_clientName;
};

TEST_F(PortalDesktopTest, RunSendsItsInputThroughOneSessionClosedAtTheEnd) {
    startPortal({});
    desktop();
    const RunOutcome outcome = run({
        write::Pos(u"100", u"200"),
        write::Pos(u"1300", u"10"),  // on the second screen, which starts at x 1280
        write::Clk(u"左ボタン"),
        write::Och(u"A"),
        write::Ost(u"a"),  // code 97: the keypad's 1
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
                                                    "NotifyKeyboardKeysym 0xffb1 1",
                                                    "NotifyKeyboardKeysym 0xffb1 0",
                                                    "NotifyKeyboardKeysym 0xff0d 1",
                                                    "NotifyKeyboardKeysym 0xff0d 0",
                                                    "NotifyPointerButton 273 1",
                                                    "NotifyPointerButton 273 0",
                                                    "Session.Close",
                                                }));
}

TEST_F(PortalDesktopTest, EachRunHasItsOwnSessionAndTheDesktopMayRestoreTheLast) {
    startPortal({});
    desktop();
    run({write::Och(u"A")});
    run({write::Fin()});  // a run that ends the program closes its session too
    const QStringList expected = kSessionStart + lines({"Session.Close"}) +
                                 lines({
                                     "CreateSession",
                                     "SelectDevices persist_mode=1 restore_token=token1 types=3",
                                     "SelectSources multiple=true types=1",
                                     "Start",
                                     "Session.Close",
                                 });
    EXPECT_EQ(withoutNotifications(portal().calls()), expected);
}

TEST_F(PortalDesktopTest, AnOlderPortalIsNotAskedToKeepThePermission) {
    startPortal({.version = 1});
    desktop().beginRun();
    EXPECT_EQ(portal().calls().value(1), QStringLiteral("SelectDevices types=3"));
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
        {"no answer in time", FakePortal::StartAnswer::Silent,
         QStringLiteral(u"デスクトップからリモート操作の許可の返事がなかったため、"
                        u"キーとマウスを操作できません"),
         kSessionStart + lines({"Request.Close", "Session.Close"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPortal({.start = c.start});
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
    PortalDesktop& portalDesktop = desktop();
    portalDesktop.beginRun();
    const auto reason = portalDesktop.unavailableReason();
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->startsWith(QStringLiteral(
        u"リモート操作のポータル（org.freedesktop.portal.RemoteDesktop）が使えないため")))
        << reason->toStdString();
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

TEST_F(PortalDesktopTest, DstClosesOnlyTheProgramsOwnWindow) {
    PortalDesktop& portalDesktop = desktop();
    QWindow own;
    QList<WindowHandle> asked;
    portalDesktop.setOwnWindowCloser([&](WindowHandle window) {
        asked.append(window);
        return window == own.winId();
    });

    // Another program's window is in front: nothing can close it, and the run is told so.
    portalDesktop.closeWindow(portalDesktop.foregroundWindow());
    EXPECT_EQ(portalDesktop.unavailableReason(),
              QStringLiteral(u"このデスクトップでは他のプログラムのウィンドウを閉じられません"));
    portalDesktop.endRun();
    asked.clear();

    own.show();
    own.requestActivate();
    const QDeadlineTimer deadline(5000);
    while (QGuiApplication::focusWindow() != &own && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(QGuiApplication::focusWindow(), &own);
    portalDesktop.closeWindow(portalDesktop.foregroundWindow());
    EXPECT_EQ(asked, QList<WindowHandle>{own.winId()});
    EXPECT_EQ(portalDesktop.unavailableReason(), std::nullopt);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
