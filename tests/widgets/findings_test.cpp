// 検査 (F7): the findings panel follows the task list it was made for.

#include "editor.h"

#include "shell/mainwindow.h"
#include "shell/tasklistmodel.h"
#include "shell/tasklistwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

const QString kVar = QStringLiteral(u"Var：変数 [ a ] の準備をする");
const QString kUnknown = QStringLiteral(u"Xyz");
const QString kJump = QStringLiteral(u"Jmp：次はラベル [ gone ] から処理を続ける");
// Expected finding texts; the helper at prefixes each with its line number, as in 3行目: followed by
// the text.
const QString kUnknownFinding = QStringLiteral(u"命令 [ Xyz ] はないため、この行は実行されません");
const QString kJumpFinding = QStringLiteral(u"ラベル [ gone ] がないため、ジャンプできません");

}  // namespace

class FindingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void followTheListAsItChanges();
    void theChosenFindingFollowsItsLine();
    void newAndOpenClearThem();
    void thePanelIsSizableAndStaysInFront();
    void thePanelOpensBesideTheTaskList_data();
    void thePanelOpensBesideTheTaskList();

private:
    // The findings list is looked up under CheckWindow because other panels also name their list
    // List1.
    QListWidget* findings() {
        return m_editor->find<QWidget>(QStringLiteral("CheckWindow"))
            ->findChild<QListWidget*>(QStringLiteral("List1"));
    }
    QStringList texts() {
        QStringList out;
        for (int i = 0; i < findings()->count(); ++i)
            out.append(findings()->item(i)->text());
        return out;
    }
    static QString at(int line, const QString& text) {
        return QStringLiteral(u"%1行目: %2").arg(line).arg(text);
    }
    // A QVERIFY failure here returns only from this helper, so callers go on after it.
    void check() {
        m_editor->action(QStringLiteral("L2_Check"))->trigger();
        QVERIFY(m_editor->shown(QStringLiteral("CheckWindow")));
    }
    // Lets the coalesced recheck run.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<Editor> m_editor;
};

void FindingsTest::init() {
    m_editor = std::make_unique<Editor>();
    m_editor->find<QTimer>(QStringLiteral("Timer1"))->stop();
    m_editor->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_editor->window));
    // The lines are set before the first check, so that check already sees both problems.
    m_editor->window.tasks().setLines({kVar, kUnknown, kJump});
    check();
}

void FindingsTest::cleanup() {
    m_editor.reset();
}

void FindingsTest::followTheListAsItChanges() {
    TaskListModel& tasks = m_editor->window.tasks();
    QCOMPARE(texts(), (QStringList{at(2, kUnknownFinding), at(3, kJumpFinding)}));

    // Removing the first line renumbers both findings down by one without a new check.
    tasks.removeLine(0);
    settle();
    QCOMPARE(texts(), (QStringList{at(1, kUnknownFinding), at(2, kJumpFinding)}));

    // Commenting out Xyz and adding the label gone leaves nothing to report, so the list empties.
    tasks.replaceLine(0, QStringLiteral(u"// Xyz"));
    tasks.append(QStringLiteral(u"Lbl：*gone"));
    settle();
    QCOMPARE(texts(), QStringList{});
}

void FindingsTest::theChosenFindingFollowsItsLine() {
    TaskListModel& tasks = m_editor->window.tasks();
    findings()->setCurrentRow(0);

    // The unknown opcode moves down past the jump (the panel's ↓ does this), then up a line.
    tasks.swapWithNext(1);
    settle();
    QCOMPARE(texts(), (QStringList{at(2, kJumpFinding), at(3, kUnknownFinding)}));
    QCOMPARE(findings()->currentItem()->text(), at(3, kUnknownFinding));
    tasks.removeLine(0);
    settle();
    QCOMPARE(findings()->currentItem()->text(), at(2, kUnknownFinding));

    // Index 1 is now the unknown-opcode line itself, so its finding goes and no other row is
    // chosen in its place.
    tasks.removeLine(1);
    settle();
    QCOMPARE(findings()->currentRow(), -1);
    QCOMPARE(texts(), QStringList{at(1, kJumpFinding)});
}

void FindingsTest::newAndOpenClearThem() {
    Editor& e = *m_editor;
    // A yes is queued for the box that New may raise before it clears the list.
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_New"))->trigger();
    settle();
    QCOMPARE(texts(), QStringList{});
    // After New, the panel's label shows its starting hint again.
    QCOMPARE(e.find<QWidget>(QStringLiteral("CheckWindow"))
                 ->findChild<QLabel*>(QStringLiteral("Label1"))
                 ->text(),
             QStringLiteral(u"検査 (F7) で作業リストの問題を探します"));
    // Until the next check, changes to the new list are not looked at.
    e.window.tasks().append(kUnknown);
    // Even after pending events run, the new line gets no finding until the next check.
    settle();
    QCOMPARE(texts(), QStringList{});

    check();
    QCOMPARE(texts(), QStringList{at(1, kUnknownFinding)});
    e.boxes.answers = {true};
    // The path does not exist, but the findings are still cleared.
    e.open(QStringLiteral("/nonexistent/task.vt2"));
    settle();
    QCOMPARE(texts(), QStringList{});
}

void FindingsTest::thePanelIsSizableAndStaysInFront() {
    Editor& e = *m_editor;
    auto* panel = qobject_cast<QMdiSubWindow*>(
        e.find<QWidget>(QStringLiteral("CheckWindow"))->parentWidget());
    QVERIFY(panel);
    // Different minimum and maximum sizes mean the user can resize the panel.
    QVERIFY(panel->minimumSize() != panel->maximumSize());

    // Narrowed, a finding still shows whole, over more rows.
    const int oneRow = findings()->visualItemRect(findings()->item(0)).height();
    // At minimum width the first finding wraps, so its row grows taller.
    panel->resize(panel->minimumWidth(), panel->height());
    QCoreApplication::processEvents();
    QVERIFY(findings()->visualItemRect(findings()->item(0)).height() > oneRow);

    findings()->setCurrentRow(0);
    Q_EMIT findings()->itemActivated(findings()->item(0));
    QCOMPARE(e.current(), 1);
    QCOMPARE(e.find<QMdiArea>(QStringLiteral("MDIClient"))->activeSubWindow(), panel);
}

// The panel opens beside the task list, never over its lines or its 消去 / 上へ / 下へ / //
// buttons, in the room there: as wide as a finding on one row needs when the window has it.
void FindingsTest::thePanelOpensBesideTheTaskList_data() {
    // extraWidth is added to the window's starting width; leastWidth is the smallest panel width
    // expected then.
    QTest::addColumn<int>("extraWidth");
    QTest::addColumn<int>("leastWidth");
    QTest::newRow("the window as it opens") << 0 << 0;
    // With 600 more pixels the panel must be at least 500 wide.
    QTest::newRow("a wide window") << 600 << 500;
}

void FindingsTest::thePanelOpensBesideTheTaskList() {
    QFETCH(int, extraWidth);
    QFETCH(int, leastWidth);
    // This test replaces the editor from init because the window must be resized before it is
    // shown.
    m_editor = std::make_unique<Editor>();
    m_editor->find<QTimer>(QStringLiteral("Timer1"))->stop();
    m_editor->window.resize(m_editor->window.size() + QSize(extraWidth, 0));
    m_editor->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_editor->window));
    m_editor->window.tasks().setLines({kUnknown});
    check();
    auto* panel = qobject_cast<QMdiSubWindow*>(
        m_editor->find<QWidget>(QStringLiteral("CheckWindow"))->parentWidget());
    auto* taskList = m_editor->find<QWidget>(QStringLiteral("TaskList"));
    auto* area = m_editor->find<QMdiArea>(QStringLiteral("MDIClient"));
    const QRect findingsRect = panel->geometry();
    // A subwindow's geometry is in viewport coordinates, so the buttons are mapped there before
    // they are compared with it.
    const auto inArea = [area](QWidget* widget) {
        return QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    };
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
        auto* button = taskList->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QVERIFY2(!findingsRect.intersects(inArea(button)), name);
    }
    // The task list's parent is its own subwindow, whose geometry uses the same coordinates as the
    // panel's.
    QVERIFY(!findingsRect.intersects(taskList->parentWidget()->geometry()));
    // Either the panel fits inside the viewport or, with no room left, it has shrunk to its
    // minimum width.
    QVERIFY(findingsRect.right() < area->viewport()->width() ||
            findingsRect.width() == panel->minimumWidth());
    QVERIFY(panel->width() >= leastWidth);
}

QTEST_MAIN(FindingsTest)
#include "findings_test.moc"
