// The runs keys start: the file read at the press into a list and stores of their own, no start
// question, the end told by notification instead of a box, and one run at a time.

#include "editor.h"

#include "doubles/fakenotifications.h"

#include "shell/keyruns.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

const QString kWait = QStringLiteral(u"Wai：[ 3000 ] ミリ秒停止する");
const QString kVarA = QStringLiteral(u"Var：変数 [ a ] の準備をする");
const QString kNotStarted = QStringLiteral(u"キーの実行を始めませんでした");

QByteArray taskBytes(const QStringList& lines) {
    return taskcodec::encode(lines).bytes;
}

}  // namespace

class KeyRunsTest final : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        Editor e;
        FakeNotifications notifications;
        KeyRuns runs{e.window.runs(), e.boxes, notifications};
        QSignalSpy ended{&runs, &KeyRuns::ended};
    };
    QString task(const QString& name, const QStringList& lines) {
        const QString path = m_dir.filePath(name);
        [&] { QVERIFY(writeBytes(path, taskBytes(lines))); }();
        return path;
    }
    // Runs PATH as its key would and waits for the run's end.
    static RunOutcome pressAndWait(Fixture& f, const QString& path) {
        const KeyRunStart started = f.runs.start(path, 1.0);
        if (started != KeyRunStart::Started || !f.ended.wait(10000))
            return RunOutcome::Cancelled;
        return f.ended.takeFirst().at(0).value<RunOutcome>();
    }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void runsItsOwnListWithoutQuestionOrEndBox() {
        Fixture f;
        f.e.window.show();
        f.e.window.tasks().setLines({QStringLiteral("// the editor's")});
        const QString path = task(QStringLiteral("a.vt2"), {kVarA, kJumpNowhere});
        QCOMPARE(pressAndWait(f, path), RunOutcome::Finished);
        // The box a line shows (a run error) shows as always; the run's end says nothing.
        QCOMPARE(f.e.boxes.questions, QStringList());
        QCOMPARE(f.e.boxes.messages, QStringList{kJumpMissing});
        QCOMPARE(f.notifications.shown, QStringList());
        QCOMPARE(f.e.lines(), QStringList{QStringLiteral("// the editor's")});
        QCOMPARE(f.e.window.variables().size(), 0);
        QCOMPARE(f.runs.variables().size(), 1);
        // The store windows would show the editor's stores, and take the focus.
        QVERIFY(f.e.shown(QStringLiteral("TaskList")));
        QVERIFY(!f.e.shown(QStringLiteral("Variable")));
        QVERIFY(!f.e.shown(QStringLiteral("Keep")));
        // Editing is back after the run, as after the editor's own.
        QCOMPARE(f.e.disabledControls(), QStringList());

        // The file is read again at each press: what was saved since counts.
        QVERIFY(
            writeBytes(path, taskBytes({kVarA, QStringLiteral(u"Var：変数 [ b ] の準備をする")})));
        QCOMPARE(pressAndWait(f, path), RunOutcome::Finished);
        QCOMPARE(f.runs.variables().size(), 2);
        QCOMPARE(f.e.boxes.messages.size(), 1);
    }

    // Menu, stop key, another process and signal all reach the run through the run control. The
    // main window stays hidden, as in a program running in the background.
    void aStoppedRunIsToldByNotificationNotBox() {
        Fixture f;
        const QString path = task(QStringLiteral("wait.vt2"), {kVarA, kWait});
        bool runningSeen = false;
        QTimer::singleShot(100, &f.e.window, [&] {
            runningSeen = f.e.window.running() && !f.e.window.runs().stateLabel()->text().isEmpty();
            f.e.window.runControl().request(ControlRequest::Stop);
        });
        QCOMPARE(pressAndWait(f, path), RunOutcome::StopAsked);
        QVERIFY(runningSeen);
        QCOMPARE(f.e.boxes.messages, QStringList());
        QCOMPARE(f.notifications.shown,
                 QStringList{QStringLiteral(u"中断しました | %1 (2行目)").arg(path)});
    }

    // A press during any run, or while recording, is refused with a beep and a notification,
    // and nothing is queued behind the run.
    void aPressWhileBusyIsRefused() {
        Fixture f;
        const QString waits = task(QStringLiteral("wait.vt2"), {kWait});
        const QString other = task(QStringLiteral("other.vt2"), {kVarA});
        KeyRunStart duringKeyRun = KeyRunStart::Started;
        KeyRunStart duringEditorRun = KeyRunStart::Started;
        QTimer::singleShot(100, &f.e.window, [&] {
            duringKeyRun = f.runs.start(other, 1.0);
            f.e.window.runs().stop();
        });
        QCOMPARE(pressAndWait(f, waits), RunOutcome::StopAsked);
        QCOMPARE(duringKeyRun, KeyRunStart::Busy);

        f.e.window.tasks().setLines({kWait});
        f.e.boxes.answers = {true};
        QTimer::singleShot(100, &f.e.window, [&] {
            duringEditorRun = f.runs.start(other, 1.0);
            f.e.window.runs().stop();
        });
        f.e.window.run();
        QCOMPARE(duringEditorRun, KeyRunStart::Busy);

        f.e.window.setRecording(true);
        QCOMPARE(f.runs.start(other, 1.0), KeyRunStart::Busy);
        f.e.window.setRecording(false);

        QCOMPARE(f.e.boxes.beeps, 3);
        const QStringList refusals = f.notifications.shown.filter(kNotStarted);
        QCOMPARE(refusals.size(), 3);
        QVERIFY(refusals[0].contains(QStringLiteral(u"ほかの実行が続いています")));
        QVERIFY(refusals[1].contains(QStringLiteral(u"ほかの実行が続いています")));
        QVERIFY(refusals[2].contains(QStringLiteral(u"記録中です")));
        QTest::qWait(50);
        QCOMPARE(f.ended.size(), 0);
        QCOMPARE(f.runs.variables().size(), 0);
    }

    void anUnreadableFileIsToldByNotification_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QStringLiteral("gone.vt2")
                                 << QStringLiteral(u"ファイルが存在しません");
        QTest::newRow("a folder") << QStringLiteral("folder.vt2")
                                  << QStringLiteral(u"ファイルが存在しません");
        QTest::newRow("a FIFO") << QStringLiteral("fifo.vt2") << QStringLiteral(u"名前付きパイプ");
        QTest::newRow("too long") << QStringLiteral("long.vt2") << QString();
    }
    void anUnreadableFileIsToldByNotification() {
        QFETCH(QString, name);
        QFETCH(QString, said);
        const QString path = m_dir.filePath(name);
        if (name == u"folder.vt2")
            QVERIFY(QDir().mkpath(path));
        if (name == u"fifo.vt2")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (name == u"long.vt2")
            QVERIFY(writeBytes(path, QByteArray(taskcodec::kMaxFileBytes + 1, 'x')));
        Fixture f;
        f.e.window.tasks().setLines({kVarA});
        QCOMPARE(f.runs.start(path, 1.0), KeyRunStart::Unreadable);
        QCOMPARE(f.notifications.shown.size(), 1);
        QVERIFY2(f.notifications.shown[0].startsWith(kNotStarted + QStringLiteral(" | ")),
                 qPrintable(f.notifications.shown[0]));
        QVERIFY2(f.notifications.shown[0].contains(said), qPrintable(f.notifications.shown[0]));
        QVERIFY(f.notifications.shown[0].contains(path));
        QCOMPARE(f.e.boxes.messages, QStringList());
        QCOMPARE(f.e.lines(), QStringList{kVarA});
        QTest::qWait(20);
        QCOMPARE(f.ended.size(), 0);
    }

    // The editor's own run still asks first and says its end.
    void theEditorsRunStillAsksAndSaysItsEnd() {
        Fixture f;
        f.e.window.tasks().setLines({kVarA});
        f.e.boxes.answers = {true};
        f.e.window.run();
        QCOMPARE(f.e.boxes.questions, QStringList{kStartQuestion});
        QCOMPARE(f.e.boxes.messages, QStringList{kFinished});
    }
};

QTEST_MAIN(KeyRunsTest)
#include "keyruns_test.moc"
