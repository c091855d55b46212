// The tray icon and closing the window: a program with key bindings stays in the background
// when the user closes its window where a tray can bring it back, says so once, and ends by
// ﾌｧｲﾙ → 終了 or the tray's 終了 with the usual question about a changed list.

#include "editor.h"

#include "platform/bindings.h"
#include "platform/settingsfile.h"
#include "shell/background.h"
#include "shell/trayicon.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

// Compared exactly with what the message-box stub records, so the \r\n line break is part of the
// expected text.
const QString kSaveQuestion =
    QStringLiteral(u"作業内容の変更が保存されていません\r\n保存しますか？");
const QString kStopped = QStringLiteral(u"中断しました");
const QString kToldSetting = QStringLiteral("background/told");

// Stores one key binding in the program's settings, so the row counts as having bindings; a failed
// save fails the calling test through QVERIFY.
void bindOneKey() {
    QSettings settings = programSettings();
    BindingList list;
    list.add(Binding{.key = QStringLiteral("ctrl+alt+1"), .file = QStringLiteral("/tmp/a.vt2")});
    QVERIFY(list.save(settings));
}

// A run that waits until it is stopped.
const QStringList kEndlessWait = {QStringLiteral(u"Lbl：*top"),
                                  QStringLiteral(u"Wai：[ 20 ] ミリ秒停止する"),
                                  QStringLiteral(u"Jmp：次はラベル [ top ] から処理を続ける")};

}  // namespace

class BackgroundTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QSettings reads XDG_CONFIG_HOME once per process: one folder serves every test, emptied
    // before each.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit()); }
    void init() { QVERIFY(QDir(m_home.path()).removeRecursively()); }

    // The rows form a truth table: the window stays only with both bindings and a tray, and the
    // notice appears only when it stays and was not told before; for example, the second row stays
    // without a word.
    void closingByTheUser_data() {
        QTest::addColumn<bool>("bindings");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("toldBefore");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("says");
        // clang-format off
        QTest::newRow("bindings and a tray, the first time: stays and says so")
            << true << true << false << true << true;
        QTest::newRow("bindings and a tray, told before: stays without a word")
            << true << true << true << true << false;
        QTest::newRow("bindings but no tray: ends, nothing could bring it back")
            << true << false << false << false << false;
        QTest::newRow("a tray but no bindings: ends as it always has")
            << false << true << false << false << false;
        QTest::newRow("neither: ends")
            << false << false << false << false << false;
        // clang-format on
    }

    void closingByTheUser() {
        QFETCH(bool, bindings);
        QFETCH(bool, tray);
        QFETCH(bool, toldBefore);
        QFETCH(bool, stays);
        QFETCH(bool, says);
        if (bindings)
            bindOneKey();
        if (toldBefore)
            programSettings().setValue(kToldSetting, true);

        Editor e;
        // A changed list: hiding asks nothing, since the list stays in memory.
        e.window.tasks().append(QStringLiteral("a"));
        // The tray check is a lambda over the row's value, so no real system tray is needed.
        Background background(e.window, e.boxes, {.trayShown = [tray] { return tray; }});
        e.window.show();

        // windowClosed reports whether the window stayed in the background. When it does not stay,
        // the window is still shown afterwards and no question was asked, so ending and the save
        // question are left to whoever called it.
        QCOMPARE(background.windowClosed(), stays);
        QCOMPARE(e.window.isVisible(), !stays);
        QCOMPARE(e.boxes.messages, says ? QStringList{Background::kStaysNotice} : QStringList{});
        QCOMPARE(e.boxes.questions, QStringList{});
        // The told flag persists once set: it is true afterwards if it was stored before or the
        // notice was just shown.
        QCOMPARE(programSettings().value(kToldSetting).toBool(), toldBefore || says);
        QCOMPARE(e.window.tasks().lines(), QStringList{"a"});
    }

    // The box comes once per user, not once per start.
    void theNoticeIsShownOnceAcrossStarts() {
        // Both starts share the settings folder but build a fresh Editor and Background. Each
        // closes twice, and the notice appears only on the first close of the first start.
        bindOneKey();
        for (int start = 0; start < 2; ++start) {
            Editor e;
            Background background(e.window, e.boxes, {.trayShown = [] { return true; }});
            e.window.show();
            QVERIFY(background.windowClosed());
            e.window.show();
            QVERIFY(background.windowClosed());
            QCOMPARE(e.boxes.messages,
                     start == 0 ? QStringList{Background::kStaysNotice} : QStringList{});
        }
    }

    // ﾌｧｲﾙ → 終了 and the tray's 終了 are the program's own closes: they end it with bindings and
    // a tray too, after the question about the changed list; Cancel keeps it going, shown.
    void quittingEndsEvenWithBindingsAndATray_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("hiddenBefore");
        QTest::addColumn<MessageBoxes::SaveChoice>("choice");
        QTest::addColumn<bool>("ends");
        const auto discard = MessageBoxes::SaveChoice::Discard;
        const auto cancel = MessageBoxes::SaveChoice::Cancel;
        QTest::newRow("ﾌｧｲﾙ → 終了, discarded") << "L2_Exit" << false << discard << true;
        QTest::newRow("ﾌｧｲﾙ → 終了, cancelled") << "L2_Exit" << false << cancel << false;
        QTest::newRow("the tray's 終了 while hidden, discarded")
            << "TrayQuit" << true << discard << true;
        QTest::newRow("the tray's 終了 while hidden, cancelled: the window shows the list")
            << "TrayQuit" << true << cancel << false;
    }

    void quittingEndsEvenWithBindingsAndATray() {
        QFETCH(QString, entry);
        QFETCH(bool, hiddenBefore);
        QFETCH(MessageBoxes::SaveChoice, choice);
        QFETCH(bool, ends);
        bindOneKey();
        Editor e;
        e.window.tasks().append(QStringLiteral("a"));
        auto* tray = new TrayIcon(e.window);
        int stayAsked = 0;
        // Counts calls to the tray check. It is reset after any hiding close so that only the quit
        // path's calls remain, and that path must make none.
        Background background(e.window, e.boxes, {.trayShown = [&stayAsked] {
                                  ++stayAsked;
                                  return true;
                              }});
        e.window.show();
        if (hiddenBefore)
            QVERIFY(background.windowClosed());
        stayAsked = 0;
        e.boxes.messages.clear();
        QStringList shownWhenAsked;
        // Records whether the window is visible at the moment the save question appears; a tray
        // quit while hidden must show the window first.
        e.boxes.whileShown = [&](const QString&) {
            shownWhenAsked.append(e.window.isVisible() ? "shown" : "hidden");
        };

        e.boxes.saveChoices = {choice};
        // The tray's entry is found in its menu by object name, and the file menu's entry through
        // the editor's action lookup.
        QAction* action = entry == QLatin1String("TrayQuit")
                              ? tray->menu()->findChild<QAction*>(entry)
                              : e.action(entry);
        QVERIFY(action);
        action->trigger();

        QCOMPARE(e.boxes.questions, QStringList{kSaveQuestion});
        QCOMPARE(shownWhenAsked, QStringList{"shown"});
        QCOMPARE(stayAsked, 0);
        // Discard lets the program end, hiding the window; Cancel leaves it shown with the list.
        QCOMPARE(e.window.isVisible(), !ends);
        // The messages were cleared earlier, so a stays notice from hiding does not count;
        // quitting itself shows no message.
        QCOMPARE(e.boxes.messages, QStringList{});
    }

    void theTrayMenuOpensTheWindow() {
        Editor e;
        TrayIcon tray(e.window);
        QStringList captions;
        // Separators are skipped; each caption pairs object name and text so both are checked.
        for (const QAction* action : tray.menu()->actions()) {
            if (!action->isSeparator())
                captions.append(action->objectName() + u' ' + action->text());
        }
        QCOMPARE(captions,
                 (QStringList{QStringLiteral(u"TrayOpen ウィンドウを開く"),
                              QStringLiteral(u"TrayStop 停止"), QStringLiteral(u"TrayQuit 終了")}));

        // A maximized window that is hidden and reopened from the tray must come back maximized,
        // and a minimized one must be restored.
        e.window.showMaximized();
        e.window.hide();
        tray.menu()->findChild<QAction*>(QStringLiteral("TrayOpen"))->trigger();
        QVERIFY(e.window.isVisible());
        QVERIFY(e.window.isMaximized());
        e.window.showMinimized();
        tray.menu()->findChild<QAction*>(QStringLiteral("TrayOpen"))->trigger();
        QVERIFY(!e.window.isMinimized());
    }

    // The tooltip follows the status bar's state, and 停止 is there only while a run goes, and
    // stops it.
    void theTrayFollowsAndStopsTheRun() {
        Editor e;
        TrayIcon tray(e.window);
        QAction* stop = tray.menu()->findChild<QAction*>(QStringLiteral("TrayStop"));
        QCOMPARE(tray.toolTip(), QStringLiteral(u"Velmorin２"));
        QVERIFY(!stop->isEnabled());

        // The label loop with a 20 ms wait never ends by itself, so the run lasts until the tray's
        // stop.
        e.window.tasks().setLines(kEndlessWait);
        QString toolTipDuringRun;
        QString stateDuringRun;
        bool stopEnabledDuringRun = false;
        // The checks after the trigger expect the run to keep handling events. This timer
        // therefore fires 300 ms into the run, samples the tooltip, the state label and the stop
        // entry, then stops the run.
        QTimer::singleShot(300, &e.window, [&] {
            toolTipDuringRun = tray.toolTip();
            stateDuringRun = e.window.runs().stateLabel()->text();
            stopEnabledDuringRun = stop->isEnabled();
            stop->trigger();
        });
        e.boxes.answers = {true};
        e.action(QStringLiteral("L2_Run"))->trigger();

        // While running, the tooltip copies the status bar's state label, which starts with 実行中 (.
        QVERIFY2(toolTipDuringRun.startsWith(QStringLiteral(u"実行中 (")),
                 qPrintable(toolTipDuringRun));
        QCOMPARE(toolTipDuringRun, stateDuringRun);
        QVERIFY(stopEnabledDuringRun);
        // Stopping shows kStopped once, then the tooltip and the disabled stop entry return to
        // their idle state.
        QCOMPARE(e.boxes.messages, QStringList{kStopped});
        QVERIFY(!e.window.running());
        QCOMPARE(tray.toolTip(), QStringLiteral(u"Velmorin２"));
        QVERIFY(!stop->isEnabled());
    }

private:
    // A temporary folder that initTestCase points XDG_CONFIG_HOME at; it holds the settings every
    // test reads and writes.
    QTemporaryDir m_home;
};

QTEST_MAIN(BackgroundTest)
#include "background_test.moc"
