/*
 * Tests the task list model and its window together: the model holds the lines, the window's list
 * view named List1 shows them, and four buttons named Command1 to Command4 act on the view's
 * current line. A QAbstractItemModelTester watches the model throughout, so every test also checks
 * the model's signals against its answers. init builds the model, the tester and the window in
 * that order, and cleanup destroys them in reverse. Tests fill the model with setLines, set the
 * selection and the current line through prepare, press buttons by object name, and count refusals
 * with a spy on the window's refused signal.
 */
#include "shell/tasklistmodel.h"
#include "shell/tasklistwindow.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmorin;

namespace {

// A non-ASCII task line, so the toggle rows show the comment mark added to such text and removed
// again with the text intact.
const QString kWait = QStringLiteral(u"Wai：[ 500 ] ミリ秒停止する");
const QStringList kFive{"1", "2", "3", "4", "5"};

}  // namespace

class TaskListTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void buttonsAct_data();
    void buttonsAct();
    void buttonsRefuse_data();
    void buttonsRefuse();
    void focusPicksNoCurrentLine();
    void lineFeedShownAsMark();
    void lengthLimitsKeepTheModelSound();

private:
    // Fills the list, highlights some lines and makes one current, as clicks with Ctrl would.
    void prepare(const QStringList& lines, const QList<int>& highlighted, int current);
    // Finds the button by object name, fails with that name if it is absent, and clicks it.
    void press(const QString& button);

    std::unique_ptr<TaskListModel> m_model;
    // Checks every signal the model sends against what it then answers, in every test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<TaskListWindow> m_window;
};

void TaskListTest::init() {
    m_model = std::make_unique<TaskListModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window = std::make_unique<TaskListWindow>(*m_model);
}

// The window and the tester are both built on the model, so they are destroyed before it.
void TaskListTest::cleanup() {
    m_window.reset();
    m_tester.reset();
    m_model.reset();
}

void TaskListTest::prepare(const QStringList& lines, const QList<int>& highlighted, int current) {
    m_model->setLines(lines);
    QListView* list = m_window->findChild<QListView*>(QStringLiteral("List1"));
    QVERIFY(list);
    QItemSelectionModel* selection = list->selectionModel();
    // Selecting rows does not move the current index, so highlighted rows with current -1 reach
    // the window with no current line.
    for (int row : highlighted)
        selection->select(m_model->index(row), QItemSelectionModel::Select);
    if (current >= 0)
        selection->setCurrentIndex(m_model->index(current), QItemSelectionModel::Select);
    // A failed check here only returns from prepare, so callers test QTest::currentTestFailed
    // before going on.
    QCOMPARE(m_window->currentIndex(), current);
}

void TaskListTest::press(const QString& button) {
    auto* widget = m_window->findChild<QPushButton*>(button);
    QVERIFY2(widget, qPrintable(button));
    widget->click();
}

void TaskListTest::buttonsAct_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<int>("resultCurrent");

    // The row names show that Command1 deletes, Command2 moves up, Command3 moves down and
    // Command4 toggles the comment mark. Sequences of presses are built by concatenating these
    // lists.
    const QStringList del{"Command1"}, up{"Command2"}, down{"Command3"}, toggle{"Command4"};

    // After a delete the line that took its place is current, or the new last line.
    QTest::newRow("delete takes the current line, nothing asked")
        << QStringList{"a", "b", "c"} << QList<int>{} << 1 << del << QStringList{"a", "c"} << 1;
    QTest::newRow("delete the last line")
        << QStringList{"a", "b", "c"} << QList<int>{} << 2 << del << QStringList{"a", "b"} << 1;
    QTest::newRow("delete the only line")
        << QStringList{"a"} << QList<int>{} << 0 << del << QStringList{} << -1;
    // With current 1, the first delete removes 2 and leaves 3 current at index 1. The second
    // delete then removes 3, leaving 1, 4, 5 with index 1 current.
    QTest::newRow("delete twice takes the line shown current")
        << kFive << QList<int>{} << 1 << (del + del) << QStringList{"1", "4", "5"} << 1;
    // A moved line stays current: up from index 2 to 1, or down from 2 to 3.
    QTest::newRow("up swaps with the line above")
        << kFive << QList<int>{} << 2 << up << QStringList{"1", "3", "2", "4", "5"} << 1;
    QTest::newRow("up onto the first place")
        << kFive << QList<int>{} << 1 << up << QStringList{"2", "1", "3", "4", "5"} << 0;
    QTest::newRow("down swaps with the line below")
        << kFive << QList<int>{} << 2 << down << QStringList{"1", "2", "4", "3", "5"} << 3;
    QTest::newRow("down onto the last place")
        << kFive << QList<int>{} << 3 << down << QStringList{"1", "2", "3", "5", "4"} << 4;

    QTest::newRow("toggle comments a line out")
        << QStringList{"a", kWait, "c"} << QList<int>{} << 1 << toggle
        << QStringList{"a", QStringLiteral("// ") + kWait, "c"} << 1;
    QTest::newRow("toggle twice restores the line")
        << QStringList{"a", kWait, "c"} << QList<int>{} << 1 << (toggle + toggle)
        << QStringList{"a", kWait, "c"} << 1;
    // A line starting with two slashes loses its first three characters whatever the third is, so
    // //abc becomes bc and // alone becomes empty. Any other line, with one slash or empty, gets
    // // and a space in front.
    QTest::newRow("toggle drops three characters")
        << QStringList{"//abc"} << QList<int>{} << 0 << toggle << QStringList{"bc"} << 0;
    QTest::newRow("toggle of two slashes leaves an empty line")
        << QStringList{"//"} << QList<int>{} << 0 << toggle << QStringList{""} << 0;
    QTest::newRow("toggle of an empty line")
        << QStringList{""} << QList<int>{} << 0 << toggle << QStringList{"// "} << 0;
    QTest::newRow("one slash is no comment")
        << QStringList{"/x"} << QList<int>{} << 0 << toggle << QStringList{"// /x"} << 0;

    // Extended selection: the buttons act on the current line only.
    QTest::newRow("highlighted lines: delete the current one only")
        << kFive << QList<int>{0, 1, 4} << 2 << del << QStringList{"1", "2", "4", "5"} << 2;
    QTest::newRow("highlighted lines: move the current one only")
        << kFive << QList<int>{0, 4} << 2 << up << QStringList{"1", "3", "2", "4", "5"} << 1;
    QTest::newRow("highlighted lines: toggle the current one only")
        << QStringList{"a", "b", "c"} << QList<int>{0, 2} << 1 << toggle
        << QStringList{"a", "// b", "c"} << 1;
}

void TaskListTest::buttonsAct() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, highlighted);
    QFETCH(int, current);
    QFETCH(QStringList, presses);
    QFETCH(QStringList, result);
    QFETCH(int, resultCurrent);

    prepare(lines, highlighted, current);
    if (QTest::currentTestFailed())
        return;
    // The spy starts after prepare, so only refusals caused by the presses are counted.
    QSignalSpy refused(m_window.get(), &TaskListWindow::refused);
    for (const QString& button : presses)
        press(button);

    QCOMPARE(m_model->lines(), result);
    QCOMPARE(m_window->currentIndex(), resultCurrent);
    QCOMPARE(refused.count(), 0);
    // The next press acts on the current line, so it is the line the user sees highlighted.
    QList<int> highlightedAfter;
    const QListView* list = m_window->findChild<QListView*>(QStringLiteral("List1"));
    // selectedRows lists the rows the view highlights. After the presses this must be the current
    // row alone, or nothing once the list is empty.
    for (const QModelIndex& row : list->selectionModel()->selectedRows())
        highlightedAfter.append(row.row());
    QCOMPARE(highlightedAfter, resultCurrent < 0 ? QList<int>{} : QList<int>{resultCurrent});
}

// One refused signal is expected for each button on an empty list and with no current line, and
// for moves at the edge they would cross.
void TaskListTest::buttonsRefuse_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("button");

    const QStringList two{"a", "b"};
    const QStringList one{"a"};
    const QList<int> none;

    QTest::newRow("delete, empty list") << QStringList{} << none << -1 << "Command1";
    QTest::newRow("delete, no current line") << two << none << -1 << "Command1";
    // A highlighted row that is not current gives the buttons no line to act on.
    QTest::newRow("delete, highlighted but none current")
        << two << QList<int>{0} << -1 << "Command1";
    QTest::newRow("up, empty list") << QStringList{} << none << -1 << "Command2";
    QTest::newRow("up, no current line") << two << none << -1 << "Command2";
    QTest::newRow("up, first line") << two << none << 0 << "Command2";
    QTest::newRow("up, one-line list") << one << none << 0 << "Command2";
    QTest::newRow("down, empty list") << QStringList{} << none << -1 << "Command3";
    QTest::newRow("down, no current line") << two << none << -1 << "Command3";
    QTest::newRow("down, last line") << two << none << 1 << "Command3";
    QTest::newRow("down, one-line list") << one << none << 0 << "Command3";
    QTest::newRow("toggle, empty list") << QStringList{} << none << -1 << "Command4";
    QTest::newRow("toggle, no current line") << two << none << -1 << "Command4";
    QTest::newRow("toggle, highlighted but none current")
        << two << QList<int>{1} << -1 << "Command4";
}

void TaskListTest::buttonsRefuse() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, highlighted);
    QFETCH(int, current);
    QFETCH(QString, button);

    prepare(lines, highlighted, current);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy refused(m_window.get(), &TaskListWindow::refused);
    press(button);

    QCOMPARE(refused.count(), 1);
    // A refusal leaves both the lines and the current index as prepare set them.
    QCOMPARE(m_model->lines(), lines);
    QCOMPARE(m_window->currentIndex(), current);
}

void TaskListTest::focusPicksNoCurrentLine() {
    // Qt's list view makes its first line current when it gets the focus; the task list has no
    // current line until the user picks one, so a delete right after tabbing in must not act.
    m_model->setLines({"a", "b", "c"});
    m_window->show();
    m_window->activateWindow();
    // The window is shown and activated first, so the list can take real focus. QTRY_VERIFY waits
    // for the focus to arrive through the event loop.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QListView* list = m_window->findChild<QListView*>(QStringLiteral("List1"));
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(m_window->currentIndex(), -1);

    QSignalSpy refused(m_window.get(), &TaskListWindow::refused);
    press(QStringLiteral("Command1"));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(m_model->lines(), (QStringList{"a", "b", "c"}));
}

void TaskListTest::lineFeedShownAsMark() {
    // A hand-edited file can put a line feed inside a task line; it must not look like two.
    const QString withFeed = QStringLiteral("Och\nnext");
    m_model->setLines({withFeed, QStringLiteral("b")});
    const QModelIndex row = m_model->index(0);
    const QString shown = row.data(Qt::DisplayRole).toString();
    QVERIFY2(!shown.contains(u'\n'), qPrintable(shown));
    // The line feed is shown as the ⏎ mark, one character in its place.
    QCOMPARE(shown, QStringLiteral(u"Och⏎next"));
    // What is stored, run and saved stays as it was read.
    QCOMPARE(m_model->lineAt(0), withFeed);
    QCOMPARE(m_model->lines(), (QStringList{withFeed, QStringLiteral("b")}));

    QListView* list = m_window->findChild<QListView*>(QStringLiteral("List1"));
    // With a default option, the line holding a feed gets the same hinted height as the plain line
    // below it.
    const QStyleOptionViewItem option;
    QCOMPARE(list->itemDelegate()->sizeHint(option, row).height(),
             list->itemDelegate()->sizeHint(option, m_model->index(1)).height());
}

// The edits the list gets besides the buttons: appends, and the timer's length limits.
void TaskListTest::lengthLimitsKeepTheModelSound() {
    // Exactly kMaxLines lines, 0 to kMaxLines - 1, are at the limit, so trim has nothing to do and
    // returns false.
    QStringList lines;
    for (int i = 0; i < TaskListModel::kMaxLines; ++i)
        lines.append(QString::number(i));
    m_model->setLines(lines);
    QVERIFY(!m_model->trim());
    // One line over the limit: trim drops the oldest line, so 1 comes first and the count is back
    // at kMaxLines.
    m_model->append(QStringLiteral("over"));
    QVERIFY(m_model->trim());
    QCOMPARE(m_model->count(), TaskListModel::kMaxLines);
    QCOMPARE(m_model->lineAt(0), QStringLiteral("1"));

    // The local list still has kMaxLines entries. Adding kClearAbove - kMaxLines + 2 more gives
    // kClearAbove + 2 lines, and trim then empties the model.
    lines.append(QStringList(TaskListModel::kClearAbove - TaskListModel::kMaxLines + 2,
                             QStringLiteral("x")));
    m_model->setLines(lines);
    QVERIFY(m_model->trim());
    QCOMPARE(m_model->count(), 0);
    // The emptied model still takes an append and a replacement on row 0, with the tester checking
    // their signals.
    m_model->append(QStringLiteral("a"));
    m_model->replaceLine(0, QStringLiteral("b"));
    QCOMPARE(m_model->lines(), QStringList{QStringLiteral("b")});
}

QTEST_MAIN(TaskListTest)
#include "tasklist_test.moc"
