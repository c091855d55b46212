/*
 * Drives the main window through an Editor fixture to check its menus, panels, file saving and
 * opening, the list-bounding timer, the position display, checking and runs. Before each test
 * function, init builds a fresh temporary directory and a shown Editor. After it, cleanup destroys
 * the editor before the directory, so the window is gone before its files are removed. Tests steer
 * dialogs by filling e.boxes.answers and e.chosenPaths before triggering an action, then compare
 * the recorded questions, messages, beeps and file-dialog count. Each foo_data table feeds foo
 * through QFETCH columns of the same names and types.
 */
#include "editor.h"

#include "language/keepstore.h"
#include "language/variabletable.h"
#include "platform/eventsink.h"
#include "platform/log/logdesktop.h"
#include "shell/mainwindow.h"
#include "shell/recovery.h"
#include "shell/tasklistmodel.h"
#include "shell/tasklistwindow.h"
#include "shell/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

// Collects the display text of column 0 of every row, in row order; an empty model gives an empty
// list. Only the first column is read, so any other columns of a table model are ignored.
QStringList rowsOf(const QAbstractItemModel* model) {
    QStringList rows;
    for (int i = 0; i < model->rowCount(); ++i)
        rows.append(model->index(i, 0).data().toString());
    return rows;
}

// Object names that e.disabledControls() must report while a run is in progress, in exactly this
// order. QCOMPARE on a QStringList is order-sensitive, so a change in the order controls are
// listed breaks runLocksEditingUntilItEnds even if the same set is locked.
const QStringList kLockedDuringRun = {
    QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command3"),
    QStringLiteral("Command4"), QStringLiteral("L1_File"),  QStringLiteral("L2_Tool"),
    QStringLiteral("L2_Run"),   QStringLiteral("L2_Check"),
};

}  // namespace

// Each private slot is a test function that QtTest runs in declaration order, with init before and
// cleanup after it. A slot ending in _data supplies the rows for the slot of the same name without
// the suffix, and the test function runs once per row.
class MainWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsUntitled();
    void frameIsSizable();
    void menuItems_data();
    void menuItems();
    void menuOrder();
    void panelMenuBringsWindowToFront_data();
    void panelMenuBringsWindowToFront();
    void panelsCannotBeClosed_data();
    void panelsCannotBeClosed();
    void storeWindowsOpenInsideANarrowWindow();

    void savedFileBytes_data();
    void savedFileBytes();
    void openedFileLines_data();
    void openedFileLines();
    void cancelledFileDialogChangesNothing_data();
    void cancelledFileDialogChangesNothing();
    void saveAsOntoExistingFile_data();
    void saveAsOntoExistingFile();
    void saveWritesTheOpenFileWithoutAsking();
    void failedSaveKeepsListAndFiles_data();
    void failedSaveKeepsListAndFiles();
    void clearingAsksFirst_data();
    void clearingAsksFirst();
    void openOfMissingFileRestoresUntitled_data();
    void openOfMissingFileRestoresUntitled();
    void openOfSomethingNoTaskFileSaysWhatItIs_data();
    void openOfSomethingNoTaskFileSaysWhatItIs();

    void timerBoundsTheList_data();
    void timerBoundsTheList();
    void timerRunsOnItsOwn();
    void positionDisplay_data();
    void positionDisplay();

    void checkListsFindingsAndSelectsTheirLines();
    void runOfEmptyListOnlyBeeps();
    void refusedButtonBeeps();
    void runCancelledChangesNothing();
    void runLocksEditingUntilItEnds();
    void lockedCommandsDoNothingDuringRun();
    void stopEndsALoopOfMessageBoxes();
    void pauseAndStepHoldTheRunAtItsLine();
    void keysTypedIntoTheWindowDuringARunDriveOnlyTheRun();
    void endingBySignalAsksNothingAndKeepsTheList();

private:
    // Joins a name onto the per-test temporary directory. A name with a slash, such as
    // missing/new.vt2, gives a path into a subfolder that need not exist.
    QString tempPath(const QString& name) const { return m_dir->filePath(name); }
    // Files (hidden ones included) in the temporary directory: a failed save leaves no stray
    // temporary file behind.
    QStringList tempFiles() const {
        // Sorted by name, so tests can compare against a literal list whatever order the directory
        // returns.
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Recreated in init for every test function, so files never carry over between tests or
    // between data rows.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the window under test; cleanup resets it before m_dir.
    std::unique_ptr<Editor> m_editor;
};

void MainWindowTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = std::make_unique<Editor>();
    m_editor->window.show();
    // Waits until the window is really exposed, because later geometry, focus, title-bar and click
    // checks need real sizes and a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(&m_editor->window));
}

void MainWindowTest::cleanup() {
    m_editor.reset();
    m_dir.reset();
}

void MainWindowTest::startsUntitled() {
    Editor& e = *m_editor;
    QCOMPARE(e.caption(), kCaptionPrefix + kUntitled);
    QCOMPARE(e.window.CurrentPath(), kUntitled);
    // Save starts disabled in the untitled state; the file tests below show it becoming enabled
    // only once a file is opened or saved under a name.
    QVERIFY(!e.saveEnabled());
    // The position reads current / count, and with no lines and no current row both sides are 0.
    QCOMPARE(e.position(), QStringLiteral("0 / 0"));
    QVERIFY(e.shown(QStringLiteral("TaskList")));
    QVERIFY(!e.shown(QStringLiteral("Variable")));
    QVERIFY(!e.shown(QStringLiteral("Keep")));
    // 作業リスト's title bar shows the program icon, and still no box.
    auto* panel = qobject_cast<QMdiSubWindow*>(e.find<QWidget>(u"TaskList"_qs)->parentWidget());
    QVERIFY(panel && !panel->windowIcon().isNull());
    // The system-menu hint lets the title bar draw the icon, while a null systemMenu() means
    // clicking the icon opens no menu.
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(panel->systemMenu(), nullptr);
    // Neither a close button nor minimize or maximize buttons may be requested for this panel.
    QVERIFY(!(panel->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
}

void MainWindowTest::frameIsSizable() {
    Editor& e = *m_editor;
    const QMdiArea* work = e.find<QMdiArea>(QStringLiteral("MDIClient"));
    // twips::size gives the pixel size for these twip measures, and the work area must start at
    // exactly that size.
    QCOMPARE(work->size(), twips::size(13620, 8760));

    // The user may make the frame smaller than it starts, even than the task list panel, and
    // scroll to what it cuts off; and larger again.
    const QSize start = e.window.size();
    // Half the starting size makes the MDI area smaller than the task list panel inside it, so the
    // area must offer scroll bars rather than shrink or clip the panel.
    const QSize smaller(start.width() / 2, start.height() / 2);
    e.window.resize(smaller);
    // Resizes are applied through the window system, so the size is polled rather than read at
    // once.
    QTRY_COMPARE(e.window.size(), smaller);
    // Scroll-bar ranges update after the resize is processed, so the horizontal maximum is polled.
    // Once it is above 0, the vertical one is already set and is read directly.
    QTRY_VERIFY(work->horizontalScrollBar()->maximum() > 0);
    QVERIFY(work->verticalScrollBar()->maximum() > 0);
    // Growing past the starting size must work too, so the frame has no maximum fixed at its
    // initial size.
    e.window.resize(start + QSize(100, 100));
    QTRY_COMPARE(e.window.size(), start + QSize(100, 100));
}

void MainWindowTest::menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");

    // Adds one row named after the object name; enabled defaults to true, so only disabled entries
    // spell it out. An empty {} shortcut is an empty QKeySequence, meaning the entry has no
    // shortcut.
    const auto row = [](const char* name, const char16_t* caption, QKeySequence shortcut,
                        bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf16(caption) << shortcut
                            << enabled;
    };
    // L1_ rows are menus and are checked through their menuAction; L2_ rows are plain actions.
    row("L1_File", u"ﾌｧｲﾙ(&F)", {});
    row("L2_New", u"新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N));
    row("L2_Open", u"開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O));
    // Save is disabled at start because the window opens untitled.
    row("L2_Save", u"上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), false);
    row("L2_SaveAS", u"名前を付けて保存(&A)...", {});
    row("L2_Exit", u"Velmorin２の終了(&X)", {});
    row("L1_Panel", u"ﾊﾟﾈﾙ(&P)", {});
    row("L2_TaskList", u"作業ﾘｽﾄ(&L)", QKeySequence(Qt::CTRL | Qt::Key_L));
    row("L2_Tool", u"ﾂｰﾙﾎﾞｯｸｽ(&T)", QKeySequence(Qt::CTRL | Qt::Key_T));
    row("L2_Variable", u"変数内容(&V)", QKeySequence(Qt::CTRL | Qt::Key_V));
    row("L2_Keep", u"変数保管庫(&K)", QKeySequence(Qt::CTRL | Qt::Key_K));
    row("L1_Start", u"実行(&S)", {});
    row("L2_Run", u"開始(&R)", QKeySequence(Qt::Key_F5));
    row("L2_Check", u"検査(&C)", QKeySequence(Qt::Key_F7));
    // Usable only while a run is going.
    row("L2_Pause", u"一時停止(&P)", QKeySequence(Qt::Key_F6), false);
    row("L2_Step", u"1行実行(&E)", QKeySequence(Qt::Key_F10), false);
    row("L2_Stop", u"停止(&T)", QKeySequence(Qt::SHIFT | Qt::Key_F5), false);
}

void MainWindowTest::menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);

    Editor& e = *m_editor;
    const QMenu* menu = e.menu(name);
    // A menu name resolves to the menu's menuAction, which carries its title, shortcut and enabled
    // state; otherwise the name must be a plain action. QVERIFY2 prints the name if neither is
    // found.
    const QAction* action = menu ? menu->menuAction() : e.action(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
}

void MainWindowTest::menuOrder() {
    Editor& e = *m_editor;
    // Submenus are listed by their menu's objectName, plain actions and separators by their own,
    // so one list gives the full order of a menu bar or menu.
    const auto names = [](const QList<QAction*>& actions) {
        QStringList list;
        for (const QAction* action : actions)
            list.append(action->menu() ? action->menu()->objectName() : action->objectName());
        return list;
    };
    QCOMPARE(names(e.window.menuBar()->actions()),
             (QStringList{"L1_File", "L1_Panel", "L1_Start"}));
    QCOMPARE(
        names(e.menu(QStringLiteral("L1_File"))->actions()),
        (QStringList{"L2_New", "L2_Open", "L2_Save", "L2_SaveAS", "FileSeparator1", "L2_Exit"}));
    // The separator is a named action, so it can be found by name and checked at a fixed place in
    // the File menu.
    QVERIFY(e.find<QAction>(QStringLiteral("FileSeparator1"))->isSeparator());
    QCOMPARE(names(e.menu(QStringLiteral("L1_Panel"))->actions()),
             (QStringList{"L2_TaskList", "L2_Tool", "L2_Variable", "L2_Keep"}));
    // L2_Speed is checked only for its place here, not for caption, shortcut or enabled state.
    QCOMPARE(names(e.menu(QStringLiteral("L1_Start"))->actions()),
             (QStringList{"L2_Run", "L2_Pause", "L2_Step", "L2_Stop", "L2_Check", "L2_Speed"}));
}

void MainWindowTest::panelMenuBringsWindowToFront_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("panel");
    QTest::newRow("task list") << "L2_TaskList"
                               << "TaskList";
    QTest::newRow("variables") << "L2_Variable"
                               << "Variable";
    QTest::newRow("keep rows") << "L2_Keep"
                               << "Keep";
}

void MainWindowTest::panelMenuBringsWindowToFront() {
    QFETCH(QString, item);
    QFETCH(QString, panel);

    Editor& e = *m_editor;
    // Open both store windows first, so that every row has another window in front.
    e.action(QStringLiteral("L2_Variable"))->trigger();
    e.action(QStringLiteral("L2_Keep"))->trigger();
    // The row's own item is triggered last, so its panel must come to the front even when it was
    // already open or was never hidden.
    e.action(item)->trigger();

    QVERIFY(e.shown(panel));
    // The active subwindow of the MDI area is the one in front.
    const QMdiSubWindow* front = e.find<QMdiArea>(QStringLiteral("MDIClient"))->activeSubWindow();
    QVERIFY(front);
    QCOMPARE(front->widget()->objectName(), panel);
    // Opening a window shows the stores as they are; it does not set up the keep rows.
    QCOMPARE(e.window.keep().rowCount(), 0);
}

// In a half-width tile (640 pixels) the store windows open inside the work area, not past its
// right edge beside the task list.
void MainWindowTest::storeWindowsOpenInsideANarrowWindow() {
    Editor& e = *m_editor;
    e.window.resize(640, e.window.height());
    // Polled because the resize is applied asynchronously.
    QTRY_COMPARE(e.window.width(), 640);
    const QMdiArea* work = e.find<QMdiArea>(QStringLiteral("MDIClient"));
    // Each store window is checked right after its own trigger, while it is the active subwindow.
    for (const char* item : {"L2_Variable", "L2_Keep"}) {
        e.action(QString::fromLatin1(item))->trigger();
        const QMdiSubWindow* panel = work->activeSubWindow();
        QVERIFY(panel);
        // QRect::contains with a rectangle requires the whole frame inside the viewport. On
        // failure, the message gives the panel's place, size and the viewport width.
        QVERIFY2(work->viewport()->rect().contains(panel->geometry()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6 wide")
                                .arg(QString::fromLatin1(item))
                                .arg(panel->x())
                                .arg(panel->y())
                                .arg(panel->width())
                                .arg(panel->height())
                                .arg(work->viewport()->width())));
    }
}

void MainWindowTest::panelsCannotBeClosed_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("closeBox");
    // closeBox says whether the subwindow offers a close button; in this table only the findings
    // window does.
    QTest::newRow("task list, its icon but no box") << "TaskList" << false;
    QTest::newRow("variables") << "Variable" << false;
    QTest::newRow("keep rows") << "Keep" << false;
    // Closed, the findings are only hidden: the next check shows the same window again.
    QTest::newRow("findings, closed by its box") << "CheckWindow" << true;
}

void MainWindowTest::panelsCannotBeClosed() {
    QFETCH(QString, panel);
    QFETCH(bool, closeBox);

    // The main window keeps using its panels, the timer every 100 ms: none may be deleted,
    // whichever way a close reaches it.
    Editor& e = *m_editor;
    // Shows both store windows and runs a check, so all four panels exist before the lookup.
    for (const char* show : {"L2_Variable", "L2_Keep", "L2_Check"})
        e.action(QString::fromLatin1(show))->trigger();
    // QPointer turns null if its object is deleted, which is what the later "deleted" checks
    // detect.
    QPointer<QWidget> content = e.find<QWidget>(panel);
    QVERIFY(content);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(content->parentWidget());
    QVERIFY(sub);
    const Qt::WindowFlags buttons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // The three fixed panels must request no minimize, maximize or close button at all.
    if (!closeBox)
        QCOMPARE(sub->windowFlags() & (buttons | Qt::WindowCloseButtonHint), Qt::WindowFlags());

    // Whether the title bar draws a close box: only where the window asks for one.
    QStyleOptionTitleBar titleBar;
    titleBar.initFrom(sub);
    titleBar.subControls = QStyle::SC_All;
    titleBar.titleBarFlags = sub->windowFlags();
    const int titleHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, sub);
    titleBar.rect = QRect(0, 0, sub->width(), titleHeight);
    // The style returns a valid rectangle only if it places a close button for the window's own
    // flags; this is compared with closeBox at the very end.
    const QRect box = sub->style()->subControlRect(QStyle::CC_TitleBar, &titleBar,
                                                   QStyle::SC_TitleBarCloseButton, sub);

    // A click where the box sits in a title bar that has one.
    titleBar.titleBarFlags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // With the hints added, this computes where a close box would sit, so the click lands on that
    // spot even in a title bar that has none.
    const QPoint spot =
        sub->style()
            ->subControlRect(QStyle::CC_TitleBar, &titleBar, QStyle::SC_TitleBarCloseButton, sub)
            .center();
    e.window.activateWindow();
    // The main window must be the active window before its subwindow is made active and clicked.
    QVERIFY(QTest::qWaitForWindowActive(&e.window));
    auto* area = e.find<QMdiArea>(QStringLiteral("MDIClient"));
    area->setActiveSubWindow(sub);
    QTest::mouseMove(sub, spot);
    QTest::mouseClick(sub, Qt::LeftButton, {}, spot);
    // A window with a box is hidden by the click; one without stays visible.
    QCOMPARE(sub->isVisible(), !closeBox);
    // Runs pending deferred deletes at once, so any deleteLater issued by a close path has taken
    // effect before the QPointer checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(sub && content, "the panel was deleted");

    // Then the keys and the work area's own entries.
    e.action(closeBox ? QStringLiteral("L2_Check") : QStringLiteral("L2_TaskList"))->trigger();
    area->setActiveSubWindow(sub);
    // Ctrl+F4 goes to whatever widget has focus, falling back to the subwindow itself if none has.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sub.data(),
                    Qt::Key_F4, Qt::ControlModifier);
    area->setActiveSubWindow(sub);
    // Both QMdiArea close entries are tried on the panel; each must leave its objects alive.
    area->closeActiveSubWindow();
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(sub && content, "the panel was deleted");
    // A findings window hidden by these closes is shown again by one more check.
    if (closeBox)
        e.action(QStringLiteral("L2_Check"))->trigger();
    QVERIFY(e.shown(panel));
    for (const char* kept : {"TaskList", "Variable", "Keep"})
        QVERIFY2(e.shown(QString::fromLatin1(kept)), kept);

    // The timer goes on using the task list panel.
    QSignalSpy ticks(e.find<QTimer>(QStringLiteral("Timer1")), &QTimer::timeout);
    QVERIFY(ticks.wait(1000));
    e.window.tasks().setLines({QStringLiteral("a")});
    e.window.taskList().setCurrentIndex(0);
    QVERIFY(ticks.wait(1000));
    // One line with row 0 current reads 1 / 1.
    QCOMPARE(e.position(), QStringLiteral("1 / 1"));
    QCOMPARE(box.isValid(), closeBox);
}

void MainWindowTest::savedFileBytes_data() {
    // Each row gives the list lines and the exact bytes a save must write: code page 932 text with
    // CR LF after every line and nothing before the first line or after the last.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("an empty list is a file of zero bytes") << QStringList{} << QByteArray();
    QTest::newRow("CR LF after every line, an empty one too")
        << QStringList{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("full-width colon in code page 932")
        << QStringList{QStringLiteral(u"Lbl：*abc")} << QByteArray("Lbl\x81\x46*abc\r\n");
    QTest::newRow("a Japanese sentence")
        << QStringList{QStringLiteral(u"Wai：[ 500 ] ミリ秒停止する")}
        << QByteArray(
               "Wai\x81\x46[ 500 ] \x83\x7e\x83\x8a\x95\x62\x92\xe2\x8e\x7e\x82\xb7\x82\xe9"
               "\r\n");
    // Plain Shift_JIS lacks the circled digit and maps the wave dash elsewhere.
    QTest::newRow("characters of the Windows code page")
        << QStringList{QStringLiteral(u"～①")} << QByteArray("\x81\x60\x87\x40\r\n");
    // Only CR LF ends a line on save, so an embedded LF is written unchanged inside its line.
    QTest::newRow("a line feed alone stays inside its line")
        << QStringList{"a\nb", "c"} << QByteArray("a\nb\r\nc\r\n");
    QTest::newRow("comments and blanks are written as they stand")
        << QStringList{"// x ", "  "} << QByteArray("// x \r\n  \r\n");
}

void MainWindowTest::savedFileBytes() {
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    Editor& e = *m_editor;
    e.window.tasks().setLines(lines);
    // Typed without an extension: saved under exactly that name.
    const QString path = tempPath(QStringLiteral(u"タスク"));
    // e.saveAs supplies the path for the Save As dialog.
    e.saveAs(path);

    // A plain save to a new name asks nothing and reports nothing.
    QCOMPARE(e.boxes.messages, QStringList{});
    QCOMPARE(e.boxes.questions, QStringList{});
    QCOMPARE(fileBytes(path), bytes);
    // Only the saved file remains in the directory: no temporary or backup copy sits beside it.
    QCOMPARE(tempFiles(), QStringList{QStringLiteral(u"タスク")});
    // The caption and the current path take the full path that was saved to.
    QCOMPARE(e.caption(), kCaptionPrefix + path);
    QCOMPARE(e.window.CurrentPath(), path);
    QVERIFY(e.saveEnabled());

    // And back: New, then Open gives the same lines.
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_New"))->trigger();
    e.boxes.answers.clear();
    QCOMPARE(e.lines(), QStringList{});
    // The list is empty after New, so opening asks no clear question.
    e.open(path);
    QCOMPARE(e.lines(), lines);
    QCOMPARE(e.caption(), kCaptionPrefix + path);
    QVERIFY(e.saveEnabled());
    QCOMPARE(e.boxes.messages, QStringList{});
}

void MainWindowTest::openedFileLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("zero bytes is an empty list") << QByteArray() << QStringList{};
    // A final line without CR LF is still read, and the empty middle line is kept.
    QTest::newRow("the last line needs no terminator")
        << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    // Only CR LF separates lines when reading, so bare line feeds, even a final one, stay inside
    // the text.
    QTest::newRow("lines separated by line feeds alone are one line")
        << QByteArray("a\nb\n") << QStringList{"a\nb\n"};
    QTest::newRow("code page 932 text")
        << QByteArray("Lbl\x81\x46*x\r\n") << QStringList{QStringLiteral(u"Lbl：*x")};
}

void MainWindowTest::openedFileLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    Editor& e = *m_editor;
    const QString path = tempPath(QStringLiteral("task.vt2"));
    QVERIFY(writeBytes(path, bytes));
    // The list is empty, so no clear question is asked and no answer needs to be queued.
    e.open(path);

    QCOMPARE(e.lines(), lines);
    QCOMPARE(e.caption(), kCaptionPrefix + path);
    QVERIFY(e.saveEnabled());
    QCOMPARE(e.boxes.messages, QStringList{});
}

void MainWindowTest::cancelledFileDialogChangesNothing_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("open") << "L2_Open";
    QTest::newRow("save as") << "L2_SaveAS";
}

void MainWindowTest::cancelledFileDialogChangesNothing() {
    QFETCH(QString, item);

    Editor& e = *m_editor;
    e.window.tasks().setLines({"a"});
    // No path is queued in e.chosenPaths, so the file dialog that opens ends without a choice.
    e.action(item)->trigger();

    // Exactly one dialog was shown.
    QCOMPARE(e.fileDialogs, 1);
    // For Open, the clear question comes only after a path is chosen. Here the list holds a line,
    // yet no question appears.
    QCOMPARE(e.boxes.questions, QStringList{});
    QCOMPARE(e.boxes.messages, QStringList{});
    QCOMPARE(e.lines(), QStringList{"a"});
    QCOMPARE(e.caption(), kCaptionPrefix + kUntitled);
    QVERIFY(!e.saveEnabled());
    QCOMPARE(tempFiles(), QStringList{});
}

void MainWindowTest::saveAsOntoExistingFile_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("name");
    QTest::newRow("Cancel leaves the file alone") << false << QStringLiteral("old.vt2");
    QTest::newRow("OK overwrites it") << true << QStringLiteral("old.vt2");
    // A hidden file is still an existing file, so the overwrite question is asked for it too.
    QTest::newRow("a hidden file is asked about too") << false << QStringLiteral(".old.vt2");
}

void MainWindowTest::saveAsOntoExistingFile() {
    QFETCH(bool, answer);
    QFETCH(QString, name);

    Editor& e = *m_editor;
    const QString path = tempPath(name);
    QVERIFY(writeBytes(path, "old\r\n"));
    e.window.tasks().setLines({"new"});
    // The single answer goes to the overwrite question.
    e.boxes.answers = {answer};
    e.saveAs(path);

    // Exactly one question is asked, the overwrite one.
    QCOMPARE(e.boxes.questions, QStringList{kOverwriteQuestion});
    QCOMPARE(e.boxes.messages, QStringList{});
    QCOMPARE(e.lines(), QStringList{"new"});
    QCOMPARE(fileBytes(path), answer ? QByteArray("new\r\n") : QByteArray("old\r\n"));
    // On Cancel, the caption stays untitled and Save stays disabled; the name only changes when a
    // write happened.
    QCOMPARE(e.caption(), kCaptionPrefix + (answer ? path : kUntitled));
    QCOMPARE(e.saveEnabled(), answer);
}

void MainWindowTest::saveWritesTheOpenFileWithoutAsking() {
    Editor& e = *m_editor;
    const QString path = tempPath(QStringLiteral("task.vt2"));
    QVERIFY(writeBytes(path, "a\r\n"));
    e.open(path);
    e.window.tasks().append(QStringLiteral("b"));
    // With a file open, Save writes to it directly.
    e.action(QStringLiteral("L2_Save"))->trigger();

    // The appended line follows the existing one, each ending in CR LF.
    QCOMPARE(fileBytes(path), QByteArray("a\r\nb\r\n"));
    QCOMPARE(e.fileDialogs, 1);
    QCOMPARE(e.boxes.questions, QStringList{});
    QCOMPARE(e.boxes.messages, QStringList{});
}

void MainWindowTest::failedSaveKeepsListAndFiles_data() {
    QTest::addColumn<QString>("extraLine");
    QTest::addColumn<QString>("item");
    // Where Save As aims: "new" (no such file), "existing" (another file, overwrite confirmed)
    // "folder", or "no folder" (a name in a folder that does not exist); empty for Save.
    QTest::addColumn<QString>("target");

    QTest::newRow("save: a letter code page 932 lacks") << QStringLiteral(u"Ost：é") << "L2_Save"
                                                        << "";
    QTest::newRow("save: the euro sign") << QStringLiteral(u"€") << "L2_Save"
                                         << "";
    QTest::newRow("save as a new name: a letter code page 932 lacks")
        << QStringLiteral(u"é") << "L2_SaveAS"
        << "new";
    QTest::newRow("save as onto another file: the euro sign") << QStringLiteral(u"€") << "L2_SaveAS"
                                                              << "existing";
    QTest::newRow("save as onto a folder") << QStringLiteral("b") << "L2_SaveAS"
                                           << "folder";
    QTest::newRow("save as into a folder that does not exist") << QStringLiteral("b") << "L2_SaveAS"
                                                               << "no folder";
}

void MainWindowTest::failedSaveKeepsListAndFiles() {
    QFETCH(QString, extraLine);
    QFETCH(QString, item);
    QFETCH(QString, target);

    Editor& e = *m_editor;
    const QString opened = tempPath(QStringLiteral("opened.vt2"));
    QVERIFY(writeBytes(opened, "a\r\n"));
    e.open(opened);
    // The extra line is appended after the opened file's one line "a".
    e.window.tasks().append(extraLine);

    QString targetPath;
    QStringList expectedFiles{QStringLiteral("opened.vt2")};
    // Sets up the Save As target for each row. Save rows leave targetPath empty and write to the
    // opened file.
    if (target == QLatin1String("new")) {
        targetPath = tempPath(QStringLiteral("new.vt2"));
    } else if (target == QLatin1String("existing")) {
        targetPath = tempPath(QStringLiteral("other.vt2"));
        QVERIFY(writeBytes(targetPath, "other\r\n"));
        expectedFiles.append(QStringLiteral("other.vt2"));
        // The overwrite question is answered OK, so the write is actually tried and fails on the
        // line code page 932 cannot hold.
        e.boxes.answers = {true};
    } else if (target == QLatin1String("folder")) {
        targetPath = tempPath(QStringLiteral("folder.vt2"));
        // A directory under the chosen name makes the write fail whatever the text is.
        QVERIFY(QDir().mkdir(targetPath));
    } else if (target == QLatin1String("no folder")) {
        // The save must not create the missing parent folder; expectedFiles shows nothing new
        // appears.
        targetPath = tempPath(QStringLiteral("missing/new.vt2"));
    }
    // Save rows queue no path, since Save uses the opened file without a dialog.
    if (!targetPath.isEmpty())
        e.chosenPaths = {targetPath};
    e.action(item)->trigger();

    // Exactly one error message is shown; its text is only checked to be non-empty.
    QCOMPARE(e.boxes.messages.size(), 1);
    QVERIFY(!e.boxes.messages.first().isEmpty());
    QCOMPARE(e.lines(), (QStringList{"a", extraLine}));
    // Nothing was saved under a new name, so the window still names the opened file.
    QCOMPARE(e.caption(), kCaptionPrefix + opened);
    QVERIFY(e.saveEnabled());
    // The opened file keeps its old bytes. The directory holds exactly the files it had before, so
    // no partial or temporary file is left.
    QCOMPARE(fileBytes(opened), QByteArray("a\r\n"));
    QCOMPARE(tempFiles(), expectedFiles);
    if (target == QLatin1String("existing"))
        QCOMPARE(fileBytes(targetPath), QByteArray("other\r\n"));
    if (target == QLatin1String("folder"))
        QVERIFY(QFileInfo(targetPath).isDir());
}

void MainWindowTest::clearingAsksFirst_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");

    // The empty-list rows ask nothing, whatever answer is queued.
    QTest::newRow("new, empty list: no question") << "L2_New" << QStringList{} << false << false;
    QTest::newRow("new, Cancel keeps the list") << "L2_New" << QStringList{"a"} << false << true;
    QTest::newRow("new, OK clears the list") << "L2_New" << QStringList{"a"} << true << true;
    QTest::newRow("open, empty list: no question") << "L2_Open" << QStringList{} << false << false;
    QTest::newRow("open, Cancel keeps the list") << "L2_Open" << QStringList{"a"} << false << true;
    QTest::newRow("open, OK replaces the list") << "L2_Open" << QStringList{"a"} << true << true;
}

void MainWindowTest::clearingAsksFirst() {
    QFETCH(QString, item);
    QFETCH(QStringList, lines);
    QFETCH(bool, answer);
    QFETCH(bool, asked);

    Editor& e = *m_editor;
    const QString start = tempPath(QStringLiteral("start.vt2"));
    const QString next = tempPath(QStringLiteral("next.vt2"));
    QVERIFY(writeBytes(start, "a\r\n"));
    QVERIFY(writeBytes(next, "x\r\n"));
    e.open(start);
    // Replaces the opened file's lines with the row's, so the empty rows test an empty list that
    // still names start.vt2.
    e.window.tasks().setLines(lines);

    // Every row queues both an answer and a path. Where no question is asked the answer goes
    // unused, and New never uses the path.
    e.boxes.answers = {answer};
    e.chosenPaths = {next};
    e.action(item)->trigger();

    QCOMPARE(e.boxes.questions, asked ? QStringList{kClearQuestion} : QStringList{});
    QCOMPARE(e.boxes.messages, QStringList{});
    const bool isNew = item == QLatin1String("L2_New");
    // Cancel keeps the list, caption and Save state. Otherwise New empties the list and goes
    // untitled, while Open loads next.vt2.
    if (asked && !answer) {
        QCOMPARE(e.lines(), lines);
        QCOMPARE(e.caption(), kCaptionPrefix + start);
        QVERIFY(e.saveEnabled());
    } else if (isNew) {
        QCOMPARE(e.lines(), QStringList{});
        QCOMPARE(e.caption(), kCaptionPrefix + kUntitled);
        QVERIFY(!e.saveEnabled());
    } else {
        QCOMPARE(e.lines(), QStringList{"x"});
        QCOMPARE(e.caption(), kCaptionPrefix + next);
        QVERIFY(e.saveEnabled());
    }
}

void MainWindowTest::openOfMissingFileRestoresUntitled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("no such file") << "missing.vt2"
                                  << "none";
    QTest::newRow("a folder") << "folder.vt2"
                              << "folder";
    // The hidden file exists on disk, yet it is reported as missing like the other two rows.
    QTest::newRow("a hidden file") << ".hidden.vt2"
                                   << "file";
}

void MainWindowTest::openOfMissingFileRestoresUntitled() {
    QFETCH(QString, name);
    QFETCH(QString, kind);

    Editor& e = *m_editor;
    const QString path = tempPath(name);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("file"))
        QVERIFY(writeBytes(path, "x\r\n"));
    // Start from a saved file, so that every piece of state has something to lose.
    e.window.tasks().setLines({"a"});
    e.saveAs(tempPath(QStringLiteral("saved.vt2")));
    QVERIFY(e.saveEnabled());

    // OK is queued for the clear question, which is asked because the list holds a line.
    e.boxes.answers = {true};
    e.open(path);

    // The clear question is answered OK before the failure, so the list ends empty. The state
    // falls back to untitled rather than keeping saved.vt2.
    QCOMPARE(e.boxes.questions, QStringList{kClearQuestion});
    // The message is kMissingFile, a line break, then the full path.
    QCOMPARE(e.boxes.messages, QStringList{kMissingFile + u'\n' + path});
    QCOMPARE(e.lines(), QStringList{});
    QCOMPARE(e.window.CurrentPath(), kUntitled);
    QCOMPARE(e.caption(), kCaptionPrefix + kUntitled);
    QVERIFY(!e.saveEnabled());
}

void MainWindowTest::openOfSomethingNoTaskFileSaysWhatItIs_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a FIFO")
        << QByteArray("fifo.vt2") << "fifo"
        << u"タスクファイルではなく名前付きパイプ（FIFO）のため、開きませんでした"_qs;
    // The program holds names as text; this one reaches it with a replacement character in it.
    QTest::newRow("a name that is no valid UTF-8")
        << QByteArray("bad\xff.vt2") << "file"
        << u"ファイル名が UTF-8 として正しくないため、開けません（名前を変えると開けます）"_qs;
}

// Both were said to be missing, and the list was cleared after the question.
void MainWindowTest::openOfSomethingNoTaskFileSaysWhatItIs() {
    QFETCH(QByteArray, name);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    Editor& e = *m_editor;
    // The name is built as raw bytes, because the invalid UTF-8 row cannot pass through a QString
    // path unchanged.
    const QByteArray native = QFile::encodeName(m_dir->path()) + '/' + name;
    if (kind == QLatin1String("fifo")) {
        // Creates the FIFO with owner read and write; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else {
        // Writes the file with stdio on the raw name, for the same reason the name is built as
        // bytes.
        std::FILE* file = std::fopen(native.constData(), "wb");
        QVERIFY(file != nullptr);
        // The same code page 932 line that openedFileLines reads.
        std::fputs("Lbl\x81\x46*x\r\n", file);
        std::fclose(file);
    }
    const QString saved = tempPath(QStringLiteral("saved.vt2"));
    e.window.tasks().setLines({"a"});
    // Saving first gives a named file, a line and an enabled Save that the refused open must all
    // leave untouched.
    e.saveAs(saved);

    const QString path = QFile::decodeName(native);
    e.open(path);
    ::unlink(native.constData());

    // Unlike a missing file, these are refused before the clear question, so nothing is asked. The
    // list, the path and the Save state of saved.vt2 all stay.
    QCOMPARE(e.boxes.questions, QStringList{});
    QCOMPARE(e.boxes.messages, QStringList{message + u'\n' + path});
    QCOMPARE(e.lines(), QStringList{"a"});
    QCOMPARE(e.window.CurrentPath(), saved);
    QVERIFY(e.saveEnabled());
}

void MainWindowTest::timerBoundsTheList_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("position");

    // Lines are numbered from "0", so after n removals the first line reads n and the last stays
    // count - 1. Each tick removes one first line while over 10000. For example, 10500 after 2
    // ticks leaves 10498 lines starting at "2"; after 500 ticks, 10000 starting at "500".
    QTest::newRow("10000 lines are left alone") << 10000 << 1 << 10000 << "0"
                                                << "0 / 10000";
    QTest::newRow("one over: the first line goes") << 10001 << 1 << 10000 << "1"
                                                   << "0 / 10000";
    QTest::newRow("one over: then it stays") << 10001 << 5 << 10000 << "1"
                                             << "0 / 10000";
    QTest::newRow("500 over: one line a tick") << 10500 << 2 << 10498 << "2"
                                               << "0 / 10498";
    QTest::newRow("500 over: down to the limit") << 10500 << 500 << 10000 << "500"
                                                 << "0 / 10000";
    QTest::newRow("500 over: then it stays") << 10500 << 520 << 10000 << "500"
                                             << "0 / 10000";
    // 11001 is the largest count still trimmed line by line, so one tick leaves 11000 starting at
    // "1".
    QTest::newRow("11001: only the first line goes") << 11001 << 1 << 11000 << "1"
                                                     << "0 / 11000";
    QTest::newRow("11001: then line by line") << 11001 << 2 << 10999 << "2"
                                              << "0 / 10999";
    // 11002 is past the point where a tick empties the whole list instead of trimming it; with no
    // current row the display reads 0 / 0.
    QTest::newRow("11002: cleared in the same tick") << 11002 << 1 << 0 << ""
                                                     << "0 / 0";
}

void MainWindowTest::timerBoundsTheList() {
    QFETCH(int, count);
    QFETCH(int, ticks);
    QFETCH(int, remaining);
    QFETCH(QString, first);
    QFETCH(QString, position);

    Editor& e = *m_editor;
    // The test is the clock here.
    e.find<QTimer>(QStringLiteral("Timer1"))->stop();
    // Set only after the timer is stopped, so no real tick can trim the list before the counted
    // ones.
    e.window.tasks().setLines(numberedLines(count));
    for (int i = 0; i < ticks; ++i)
        e.window.timerTick();

    const TaskListModel& tasks = e.window.tasks();
    QCOMPARE(tasks.count(), remaining);
    // An emptied list has no lines to check.
    if (remaining > 0) {
        QCOMPARE(tasks.lineAt(0), first);
        QCOMPARE(tasks.lineAt(remaining - 1), QString::number(count - 1));
    }
    QCOMPARE(e.position(), position);
}

void MainWindowTest::timerRunsOnItsOwn() {
    Editor& e = *m_editor;
    e.window.tasks().setLines(numberedLines(10002));
    // Left running, the timer trims 10002 lines to 10000 by removing the first two, one per tick,
    // within QTRY's wait.
    QTRY_COMPARE(e.window.tasks().count(), 10000);
    QCOMPARE(e.window.tasks().lineAt(0), QStringLiteral("2"));
    // Polled because the display changes only with the timer's ticks.
    QTRY_COMPARE(e.position(), QStringLiteral("0 / 10000"));
}

void MainWindowTest::positionDisplay_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("position");

    // current is a 0-based row and the display is 1-based, so row 2 of 5 reads 3 / 5; -1 leaves no
    // current row and reads 0.
    QTest::newRow("third of five") << 5 << 2 << "3 / 5";
    QTest::newRow("five, none current") << 5 << -1 << "0 / 5";
    QTest::newRow("last of five") << 5 << 4 << "5 / 5";
    QTest::newRow("third of twelve") << 12 << 2 << "3 / 12";
    QTest::newRow("empty list") << 0 << -1 << "0 / 0";
}

void MainWindowTest::positionDisplay() {
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, position);

    Editor& e = *m_editor;
    e.find<QTimer>(QStringLiteral("Timer1"))->stop();
    e.window.tasks().setLines(numberedLines(count));
    // As a click on the line would make it current.
    if (current >= 0) {
        QListView* list = e.listOf(QStringLiteral("TaskList"));
        list->setCurrentIndex(list->model()->index(current, 0));
    }
    // With the timer stopped, the display is read after one hand-run tick.
    e.window.timerTick();
    QCOMPARE(e.position(), position);
}

// 検査 lists each finding with its line; choosing one makes that line the task list's current
// and highlighted line. A clean list says so.
void MainWindowTest::checkListsFindingsAndSelectsTheirLines() {
    Editor& e = *m_editor;
    e.window.tasks().setLines({QStringLiteral(u"Var：変数 [ a ] の準備をする"),
                               QStringLiteral(u"// note"), QStringLiteral(u"Xyz"),
                               QStringLiteral(u"Jmp：次はラベル [ gone ] から処理を続ける")});
    e.action(QStringLiteral("L2_Check"))->trigger();
    auto* window = e.find<QWidget>(QStringLiteral("CheckWindow"));
    QVERIFY(window && window->isVisible());
    auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(),
             QStringLiteral(u"3行目: 命令 [ Xyz ] はないため、この行は実行されません"));
    QCOMPARE(list->item(1)->text(),
             QStringLiteral(u"4行目: ラベル [ gone ] がないため、ジャンプできません"));

    list->setCurrentRow(1);
    Q_EMIT list->itemActivated(list->item(1));
    QCOMPARE(e.window.taskList().currentIndex(), 3);
    QCOMPARE(e.window.taskList().list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(e.window.taskList().list()->selectionModel()->selectedRows().first().row(), 3);

    // A second check on a clean list empties the same window's list and shows the no-problems text
    // in Label1.
    e.window.tasks().setLines({QStringLiteral(u"Var：変数 [ a ] の準備をする")});
    e.action(QStringLiteral("L2_Check"))->trigger();
    QCOMPARE(list->count(), 0);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral(u"問題は見つかりませんでした"));
}

void MainWindowTest::runOfEmptyListOnlyBeeps() {
    Editor& e = *m_editor;
    // What an earlier run left in the stores stays.
    e.window.keep().reset();
    // Key u"3" is written and read back as valueAt(3) to show the row survives.
    e.window.keep().write(u"3", QStringLiteral("\"kept\""));
    int commandWindowsClosed = 0;
    // Counts calls of the hook that closes command windows; a run that never starts must not call
    // it.
    e.window.setCloseCommandWindows([&] { ++commandWindowsClosed; });

    e.action(QStringLiteral("L2_Run"))->trigger();

    // An empty list gets one beep, with no start question and no message.
    QCOMPARE(e.boxes.beeps, 1);
    QCOMPARE(e.boxes.questions, QStringList{});
    QCOMPARE(e.boxes.messages, QStringList{});
    QCOMPARE(commandWindowsClosed, 0);
    QCOMPARE(e.window.keep().valueAt(3), QStringLiteral("\"kept\""));
    QVERIFY(!e.shown(QStringLiteral("Variable")));
    QVERIFY(!e.shown(QStringLiteral("Keep")));
    // Nothing is left disabled, since the run never started.
    QCOMPARE(e.disabledControls(), QStringList{});
}

void MainWindowTest::refusedButtonBeeps() {
    Editor& e = *m_editor;
    // An empty list: nothing to delete.
    e.taskListControl<QPushButton>(QStringLiteral("Command1"))->click();
    // A refused click beeps once.
    QCOMPARE(e.boxes.beeps, 1);
}

void MainWindowTest::runCancelledChangesNothing() {
    Editor& e = *m_editor;
    const QStringList lines{kJumpNowhere, QStringLiteral("// x")};
    e.window.tasks().setLines(lines);
    // Row 1 is made current, so the check below can see it was not moved.
    e.window.taskList().setCurrentIndex(1);
    e.window.keep().reset();
    e.window.keep().write(u"3", QStringLiteral("\"kept\""));
    e.window.variables().add(VarKey(u"old"), QStringLiteral("1"));
    int commandWindowsClosed = 0;
    e.window.setCloseCommandWindows([&] { ++commandWindowsClosed; });

    // The start question is answered Cancel.
    e.boxes.answers = {false};
    e.action(QStringLiteral("L2_Run"))->trigger();

    // Declining leaves the list, the current row, both stores and the hidden store windows exactly
    // as they were.
    QCOMPARE(e.boxes.questions, QStringList{kStartQuestion});
    QCOMPARE(e.boxes.messages, QStringList{});
    QCOMPARE(commandWindowsClosed, 0);
    QCOMPARE(e.lines(), lines);
    QCOMPARE(e.current(), 1);
    QCOMPARE(e.window.keep().valueAt(3), QStringLiteral("\"kept\""));
    QCOMPARE(e.window.variables().size(), 1);
    QVERIFY(!e.shown(QStringLiteral("Variable")));
    QVERIFY(!e.shown(QStringLiteral("Keep")));
    QCOMPARE(e.disabledControls(), QStringList{});
}

void MainWindowTest::runLocksEditingUntilItEnds() {
    Editor& e = *m_editor;
    e.window.tasks().setLines({kJumpNowhere, QStringLiteral("// x"), QStringLiteral(u"Lbl：*end")});
    // A variable from before the run: the run starts from empty stores.
    e.window.variables().add(VarKey(u"old"), QStringLiteral("1"));
    int commandWindowsClosed = 0;
    e.window.setCloseCommandWindows([&] { ++commandWindowsClosed; });

    // A snapshot of the window taken while a box is up, keyed by the box's text. A later box with
    // the same text would overwrite the earlier entry.
    struct Seen {
        QStringList disabled;
        int current = -1;
        bool storesShown = false;
        int commandWindowsClosed = 0;
    };
    QMap<QString, Seen> seen;
    // Runs while each box is showing, so every snapshot shows the window in the middle of the run.
    e.boxes.whileShown = [&](const QString& text) {
        seen.insert(text, {e.disabledControls(), e.current(),
                           e.shown(QStringLiteral("Variable")) && e.shown(QStringLiteral("Keep")),
                           commandWindowsClosed});
    };
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_Run"))->trigger();

    QCOMPARE(e.boxes.questions, QStringList{kStartQuestion});
    // The run reports the missing jump on the first line, goes on past the comment to the last
    // line, then reports it finished.
    QCOMPARE(e.boxes.messages, (QStringList{kJumpMissing, kFinished}));

    // Asking comes before anything changes.
    QCOMPARE(seen[kStartQuestion].disabled, QStringList{});
    QCOMPARE(seen[kStartQuestion].commandWindowsClosed, 0);
    // While the first line's message is open: locked, the stores shown, that line current.
    QCOMPARE(seen[kJumpMissing].disabled, kLockedDuringRun);
    QVERIFY(seen[kJumpMissing].storesShown);
    // Command windows are closed once, after the question and before the first line's box.
    QCOMPARE(seen[kJumpMissing].commandWindowsClosed, 1);
    QCOMPARE(seen[kJumpMissing].current, 0);
    // The end message still comes before the unlocking, with the last line current.
    QCOMPARE(seen[kFinished].disabled, kLockedDuringRun);
    // Row 2 is the label line, the last of three.
    QCOMPARE(seen[kFinished].current, 2);

    QCOMPARE(e.disabledControls(), QStringList{});
    QCOMPARE(commandWindowsClosed, 1);
    QCOMPARE(e.current(), 2);
    // One hand tick brings the display to the last line, 1-based, of three.
    e.window.timerTick();
    QCOMPARE(e.position(), QStringLiteral("3 / 3"));

    QVERIFY(e.shown(QStringLiteral("Variable")));
    QVERIFY(e.shown(QStringLiteral("Keep")));
    QStringList keepRows;
    // The run sets up 16 keep rows, each with the same starting value. arg(i, 2, 10, '0') pads the
    // row number to two digits, 00 to 15.
    for (int i = 0; i < 16; ++i)
        keepRows.append(QStringLiteral(u"%1段目      -51").arg(i, 2, 10, QLatin1Char('0')));
    QCOMPARE(rowsOf(e.listOf(QStringLiteral("Keep"))->model()), keepRows);
    // The variable added before the run is gone.
    QCOMPARE(rowsOf(e.listOf(QStringLiteral("Variable"))->model()), QStringList{});
}

void MainWindowTest::lockedCommandsDoNothingDuringRun() {
    Editor& e = *m_editor;
    const QStringList lines{kJumpNowhere, QStringLiteral("// x")};
    e.window.tasks().setLines(lines);
    const QString path = tempPath(QStringLiteral("task.vt2"));
    e.saveAs(path);
    QVERIFY(e.saveEnabled());
    // Differs from the list, so a Save during the run would show.
    QVERIFY(writeBytes(path, "on disk\r\n"));
    int toolboxShown = 0;
    // Counts toolbox openings, so a blocked L2_Tool shows as 0.
    e.window.setShowToolbox([&] { ++toolboxShown; });

    // A shortcut reaches its action while a run waits, whatever the state of its menu: each of
    // these must leave the list, the files and the run alone.
    e.boxes.whileShown = [&](const QString& text) {
        if (text != kJumpMissing)
            return;
        // Each of these is triggered only inside the first message box, while the run waits.
        for (const char* name : {"L2_Run", "L2_New", "L2_Open", "L2_Save", "L2_SaveAS", "L2_Tool"})
            e.action(QString::fromLatin1(name))->trigger();
    };
    // Paths are queued, so a dialog that did open would get a choice and write a file the
    // directory check would see.
    e.chosenPaths = {tempPath(QStringLiteral("other.vt2")), tempPath(QStringLiteral("more.vt2"))};
    // Anything asked would be answered OK.
    e.boxes.answers = {true, true, true, true, true};
    e.action(QStringLiteral("L2_Run"))->trigger();

    // Only the start question and the run's own two messages appear; the blocked actions added
    // none.
    QCOMPARE(e.boxes.questions, QStringList{kStartQuestion});
    QCOMPARE(e.boxes.messages, (QStringList{kJumpMissing, kFinished}));
    QCOMPARE(e.fileDialogs, 1);
    QCOMPARE(toolboxShown, 0);
    QCOMPARE(e.lines(), lines);
    QCOMPARE(fileBytes(path), QByteArray("on disk\r\n"));
    // No other.vt2 or more.vt2 was written, and task.vt2 keeps the bytes written over it.
    QCOMPARE(tempFiles(), QStringList{"task.vt2"});

    // Unlocked again afterwards.
    e.action(QStringLiteral("L2_Tool"))->trigger();
    QCOMPARE(toolboxShown, 1);
}

// A loop that shows a message on every pass: the stop entry (usable while the box is up) ends
// it, no further box opens, the end is reported as stopped and the editing unlocks.
void MainWindowTest::stopEndsALoopOfMessageBoxes() {
    Editor& e = *m_editor;
    // The last line jumps back to the label on the first, so without Stop the missing-jump box
    // would open on every pass.
    e.window.tasks().setLines({QStringLiteral(u"Lbl：*top"), kJumpNowhere,
                               QStringLiteral(u"Jmp：次はラベル [ top ] から処理を続ける")});
    QStringList enabledWhileShown;
    // Acts only on the missing-jump box; once Stop takes effect no second one opens, so this runs
    // once.
    e.boxes.whileShown = [&](const QString& text) {
        if (text != kJumpMissing)
            return;
        // Records which run-control entries are enabled while the box is up, before Stop is
        // pressed.
        for (const char* name : {"L2_Stop", "L2_Pause", "L2_Step"}) {
            if (e.action(QString::fromLatin1(name))->isEnabled())
                enabledWhileShown.append(QString::fromLatin1(name));
        }
        e.action(QStringLiteral("L2_Stop"))->trigger();
    };
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_Run"))->trigger();

    QCOMPARE(enabledWhileShown, (QStringList{"L2_Stop", "L2_Pause", "L2_Step"}));
    // No second missing-jump message appears: Stop took effect before the loop came back round,
    // and the end is reported as stopped.
    QCOMPARE(e.boxes.messages, (QStringList{kJumpMissing, QStringLiteral(u"中断しました")}));
    QVERIFY(!e.window.running());
    // The run ended on the line whose box was up, row 1.
    QCOMPARE(e.current(), 1);
    QCOMPARE(e.disabledControls(), QStringList{});
    // Stop is disabled again once idle.
    QVERIFY(!e.action(QStringLiteral("L2_Stop"))->isEnabled());
}

// Pause holds the run before its next line with the stores kept; step runs that one line and
// holds again; resume goes on from there. The menu names what the pause entry will do.
void MainWindowTest::pauseAndStepHoldTheRunAtItsLine() {
    Editor& e = *m_editor;
    e.window.tasks().setLines({kJumpNowhere, QStringLiteral(u"Var：変数 [ a ] の準備をする"),
                               QStringLiteral(u"Var：変数 [ b ] の準備をする"), kJumpNowhere});
    QAction* pause = e.action(QStringLiteral("L2_Pause"));
    // One snapshot of the held run: the current row, the variable count and the pause entry's
    // caption.
    struct Held {
        int current;
        qsizetype variables;
        QString pauseCaption;
    };
    QList<Held> held;
    const auto look = [&] {
        held.append({e.current(), e.window.variables().size(), pause->text()});
    };
    e.boxes.whileShown = [&](const QString& text) {
        // Acts only on the first missing-jump box. A non-empty held marks that it already acted,
        // so the box of the last line is left alone.
        if (text != kJumpMissing || !held.isEmpty())
            return;
        // Pausing inside the first box holds the run before row 1 once the box closes.
        pause->trigger();
        look();
        // Both fire while the run is held.
        QTimer::singleShot(50, &e.window, [&] {
            look();
            // Step runs row 1, which adds variable a, and holds again before row 2.
            e.action(QStringLiteral("L2_Step"))->trigger();
            QTimer::singleShot(50, &e.window, [&] {
                look();
                // The second trigger of the pause entry resumes the run from row 2.
                pause->trigger();
                look();
            });
        });
    };
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_Run"))->trigger();

    // The first and last lines each show the missing-jump box, then the finished message follows.
    QCOMPARE(e.boxes.messages, (QStringList{kJumpMissing, kJumpMissing, kFinished}));
    QCOMPARE(held.size(), 4);
    const QString resume = QStringLiteral(u"再開(&P)");
    const QString pauseCaption = QStringLiteral(u"一時停止(&P)");
    // Paused in the first line's box, then held before line 1, then after one step before line 2.
    QCOMPARE((QList<int>{held[0].current, held[1].current, held[2].current}),
             (QList<int>{0, 1, 2}));
    // No variable exists before row 1 runs, and one exists after the step ran it.
    QCOMPARE((QList<qsizetype>{held[1].variables, held[2].variables}), (QList<qsizetype>{0, 1}));
    // The pause entry reads resume while the run is held and the pause caption again once resumed;
    // held[1]'s caption is not compared.
    QCOMPARE((QStringList{held[0].pauseCaption, held[2].pauseCaption, held[3].pauseCaption}),
             (QStringList{resume, resume, pauseCaption}));
    // After resuming, row 2 adds the second variable.
    QCOMPARE(e.window.variables().size(), 2);
    QCOMPARE(pause->text(), pauseCaption);
}

// A run that types into the program's own window must not drive it: menu letters, Alt
// mnemonics and shortcuts do nothing; only the run-control keys act. The status bar says what the
// run does.
void MainWindowTest::keysTypedIntoTheWindowDuringARunDriveOnlyTheRun() {
    Editor& e = *m_editor;
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    e.window.activateWindow();
    // One long wait keeps the run busy while the keys are sent.
    e.window.tasks().setLines({QStringLiteral(u"Wai：[ 100000 ] ミリ秒停止する")});
    auto* state = e.find<QLabel>(QStringLiteral("RunState"));
    QVERIFY(state);
    QStringList seen;
    // Fires from the event loop that keeps turning during the wait, while the first line runs.
    QTimer::singleShot(50, &e.window, [&] {
        seen.append(state->text());
        // Alt+S, a bare T and Ctrl+N stand for a menu mnemonic, a menu letter and the New
        // shortcut; none may open a menu or act.
        QTest::keyClick(&e.window, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(&e.window, Qt::Key_T);
        QTest::keyClick(&e.window, Qt::Key_N, Qt::ControlModifier);
        seen.append(QApplication::activePopupWidget() ? QStringLiteral("a menu opened")
                                                      : QStringLiteral("no menu"));
        // F6, the pause key, must still act during the run.
        QTest::keyClick(&e.window, Qt::Key_F6);
        QTimer::singleShot(50, &e.window, [&] {
            seen.append(state->text());
            // Shift+F5, the stop key, ends the run, which reports it was stopped.
            QTest::keyClick(&e.window, Qt::Key_F5, Qt::ShiftModifier);
        });
    });
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_Run"))->trigger();

    QCOMPARE(seen, (QStringList{QStringLiteral(u"実行中 (1行目)"), "no menu",
                                QStringLiteral(u"一時停止中")}));
    // The only message is the stop report, and the list still holds its one line, so Ctrl+N did
    // nothing.
    QCOMPARE(e.boxes.messages, QStringList{QStringLiteral(u"中断しました")});
    QCOMPARE(e.lines().size(), 1);
    // The status label is empty once the run is over.
    QCOMPARE(state->text(), QString());
    // Idle again, the window's keys work as before.
    QTest::keyClick(&e.window, Qt::Key_S, Qt::AltModifier);
    // The menu opens asynchronously, so the popup is polled for, then closed so it does not
    // linger.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QApplication::activePopupWidget()->close();
}

// Ended by a signal (a logout), the program asks nothing; a changed list is kept as a recovery
// copy, which comes back named as its file was and unsaved.
void MainWindowTest::endingBySignalAsksNothingAndKeepsTheList() {
    QTemporaryDir state;
    // Points XDG_STATE_HOME at a throwaway directory for the recovery copy and recovery::newest;
    // it is unset at the end.
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    Editor& e = *m_editor;
    const QString path = m_dir->filePath(QStringLiteral("kept.vt2"));
    QVERIFY(writeBytes(path, "Var\r\n"));
    e.open(path);
    e.window.tasks().append(QStringLiteral(u"Var：変数 [ ａ ] の準備をする"));
    // Marks the end as caused by a signal before close, so close must ask no save question.
    e.window.endBySignal();
    e.window.close();
    QCOMPARE(e.boxes.questions, QStringList{});
    const auto copy = recovery::newest();
    QVERIFY(copy);
    // The copy holds the file's line plus the unsaved appended one, and records the file's path.
    QCOMPARE(copy->lines, (QStringList{QStringLiteral("Var"),
                                       QStringLiteral(u"Var：変数 [ ａ ] の準備をする")}));
    QCOMPARE(copy->path, path);

    // A second Editor restores the copy: captioned with the file's path, marked modified, with
    // Save enabled.
    Editor restored;
    restored.window.restoreList(*copy);
    QCOMPARE(restored.caption(), kCaptionPrefix + path);
    QVERIFY(restored.window.modified());
    QVERIFY(restored.saveEnabled());
    // Removing the copy by its file leaves no recovery copy behind.
    recovery::remove(copy->file);
    QVERIFY(!recovery::newest());
    qunsetenv("XDG_STATE_HOME");
}

// Creates the QApplication that the widget tests need and runs every test slot.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
