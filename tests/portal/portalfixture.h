#pragma once

// What the portal tests share: a private bus with the stand-in portal on it, the desktop under
// test on a connection of its own, a run through the engine, and velmorin2-run started against
// the same bus.

#include "engine/taskrunner.h"
#include "fakeportal.h"
#include "platform/log/logmachine.h"
#include "platform/portal/portaldesktop.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// Answers the start question OK, records messages, and lets a test act at each wait; waits
// return at once after handling pending events.
class TestUser final : public velmorin::UserInteraction {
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

inline QStringList lines(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// The calls that open and close sessions, without the input.
inline QStringList withoutNotifications(const QStringList& calls) {
    QStringList kept;
    for (const QString& call : calls) {
        if (!call.startsWith(QStringLiteral("Notify")))
            kept.append(call);
    }
    return kept;
}

// Where the permission a test's desktop keeps is stored: in memory, never the user's settings.
struct MemoryTokens {
    QString token;
    velmorin::portal::TokenStore store() {
        return {.load = [this] { return token; },
                .save = [this](const QString& value) { token = value; }};
    }
};

inline const QStringList kSessionStart{
    QStringLiteral("CreateSession"),
    QStringLiteral("SelectDevices persist_mode=2 types=3"),
    QStringLiteral("SelectSources multiple=true types=1"),
    QStringLiteral("Start"),
};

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

    // A portal in place of the one there was: the old one lets go of the name first.
    void startPortal(FakePortal::Script script) {
        m_portal.reset();
        m_portal = std::make_unique<FakePortal>(s_address, script);
    }

    velmorin::PortalDesktop& desktop(
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(5)) {
        return desktop({.answerTimeout = answerTimeout, .tokens = tokens.store()});
    }
    velmorin::PortalDesktop& desktop(velmorin::PortalSetup setup) {
        m_desktop.reset();
        m_clientName = QStringLiteral("client-%1").arg(++s_clients);
        m_desktop = std::make_unique<velmorin::PortalDesktop>(
            QDBusConnection::connectToBus(s_address, m_clientName), std::move(setup));
        return *m_desktop;
    }
    // The program ends: its desktop goes, and the session with it.
    void endDesktop() { m_desktop.reset(); }

    // A run of these lines on the desktop; `control` and `host` are the program's, where given.
    velmorin::RunOutcome run(const QStringList& lines, velmorin::RunHost* host = nullptr,
                             velmorin::RunControl* control = nullptr) {
        velmorin::LineListSource tasks(lines);
        velmorin::VariableTable vars;
        velmorin::KeepStore keep;
        // The portal drives input only: the machine's services stay quiet here.
        velmorin::EventList machineEvents;
        velmorin::LogMachine machine(machineEvents);
        velmorin::TaskRunner runner(tasks, vars, keep, *m_desktop, machine, user, host,
                                    velmorin::systemClock(), control);
        m_runner = &runner;
        const velmorin::RunOutcome outcome = runner.run();
        m_runner = nullptr;
        fellShort = runner.fellShort();
        return outcome;
    }
    // The run going on now, if any.
    velmorin::TaskRunner* runner() { return m_runner; }

    // Starts velmorin2-run on the portal desktop with this task list. It reaches only the
    // test's own bus; its registry and settings are in `dir`, and no compositor is reachable,
    // so none offers a clipboard.
    static void startRunner(QProcess& runner, const QTemporaryDir& dir, const QStringList& task) {
        QFile file(dir.filePath(QStringLiteral("task.vt2")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(task.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        file.close();
        runner.setProcessEnvironment(environmentIn(dir));
        runner.start(QStringLiteral(RUNNER_PATH),
                     {QStringLiteral("--utf8"), QStringLiteral("--desktop"),
                      QStringLiteral("portal"), file.fileName()});
    }
    // The environment of a process of the test: its runtime folder and settings in `dir`.
    static QProcessEnvironment environmentIn(const QTemporaryDir& dir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("no-compositor"));
        return env;
    }
    // The runner's record up to the stores.
    static QStringList recordOf(QProcess& runner) {
        return QString::fromUtf8(runner.readAllStandardOutput())
            .section(QStringLiteral("variables:"), 0, 0)
            .split(u'\n', Qt::SkipEmptyParts);
    }

    FakePortal& portal() { return *m_portal; }

    TestUser user;
    MemoryTokens tokens;
    bool fellShort = false;

private:
    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_daemon = nullptr;
    static inline QString s_address;
    static inline int s_clients = 0;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<velmorin::PortalDesktop> m_desktop;
    QString m_clientName;
    velmorin::TaskRunner* m_runner = nullptr;
};
