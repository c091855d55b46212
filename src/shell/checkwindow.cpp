/*
 * Shows the checker's findings for the task list, one list row each, with the finding's zero-based
 * line stored under Qt::UserRole, its text under Qt::UserRole + 1, and a persistent model index in
 * m_lines that follows the line as the model moves it. check() turns following on and checks at
 * once. After that, any insert, removal, move, data change or reset in the model starts a
 * single-shot timer with a zero interval, so a burst of changes gives one recheck() once control
 * is back in the event loop. clear() stops following and empties the window.
 */
#include "shell/checkwindow.h"

#include "shell/tasklistmodel.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velmorin {

CheckWindow::CheckWindow(TaskListModel& tasks, QWidget* parent)
    : QWidget(parent),
      m_tasks(tasks),
      m_summary(new QLabel(this)),
      m_list(new QListWidget(this)),
      m_recheck(new QTimer(this)) {
    setObjectName(QStringLiteral("CheckWindow"));
    setWindowTitle(QStringLiteral(u"検査結果"));
    m_summary->setObjectName(QStringLiteral("Label1"));
    m_list->setObjectName(QStringLiteral("List1"));
    // A finding is shown whole, over as many rows as it needs, however narrow the window.
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    clear();
    // A click or Enter on a finding takes the user to its line.
    const auto choose = [this](QListWidgetItem* item) {
        if (item)
            Q_EMIT lineChosen(item->data(Qt::UserRole).toInt());
    };
    connect(m_list, &QListWidget::itemClicked, this, choose);
    connect(m_list, &QListWidget::itemActivated, this, choose);

    // Changes come in bursts (a file opened, lines moved one by one): one check after them.
    m_recheck->setSingleShot(true);
    m_recheck->setInterval(0);
    connect(m_recheck, &QTimer::timeout, this, &CheckWindow::recheck);
    const auto changed = [this] {
        if (m_following)
            m_recheck->start();
    };
    connect(&m_tasks, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&m_tasks, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&m_tasks, &QAbstractItemModel::rowsMoved, this, changed);
    connect(&m_tasks, &QAbstractItemModel::dataChanged, this, changed);
    connect(&m_tasks, &QAbstractItemModel::modelReset, this, changed);
}

void CheckWindow::check() {
    m_following = true;
    // A recheck already queued would only repeat the one done next.
    m_recheck->stop();
    recheck();
}

void CheckWindow::clear() {
    m_following = false;
    m_recheck->stop();
    m_list->clear();
    m_lines.clear();
    m_summary->setText(QStringLiteral(u"検査 (F7) で作業リストの問題を探します"));
}

void CheckWindow::recheck() {
    // The chosen finding, found again by its line where that line is now, and its text.
    const int chosen = m_list->currentRow();
    int line = -1;
    QString text;
    // showFindings() fills m_lines and the list rows together, so index i of both names the same
    // finding; the bound guards a list with no current row or one out of step.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < m_lines.size()) {
        // row() is where the line is now after moves; it is -1 once the line is removed, and then
        // nothing is chosen again.
        line = m_lines[static_cast<std::size_t>(chosen)].row();
        text = m_list->item(chosen)->data(Qt::UserRole + 1).toString();
    }
    showFindings(checker::check(m_tasks.lines()));
    if (line < 0)
        return;
    int sameLine = -1;
    // A finding on the same line with the same text wins; failing that, the first finding on that
    // line. Example: the chosen "X" on a line now at row 5, with new findings "Y" then "X" on row
    // 5, first marks "Y" and then breaks on "X".
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->data(Qt::UserRole).toInt() != line)
            continue;
        if (item->data(Qt::UserRole + 1).toString() == text) {
            sameLine = i;
            break;
        }
        if (sameLine < 0)
            sameLine = i;
    }
    if (sameLine >= 0)
        m_list->setCurrentRow(sameLine);
}

void CheckWindow::showFindings(const std::vector<checker::Finding>& findings) {
    m_list->clear();
    m_lines.clear();
    m_summary->setText(findings.empty()
                           ? QStringLiteral(u"問題は見つかりませんでした")
                           : QStringLiteral(u"%1件の問題が見つかりました").arg(findings.size()));
    for (const checker::Finding& finding : findings) {
        auto* item = new QListWidgetItem(
            QStringLiteral(u"%1行目: %2").arg(finding.line + 1).arg(finding.text), m_list);
        item->setData(Qt::UserRole, finding.line);
        item->setData(Qt::UserRole + 1, finding.text);
        // Taken while the list is being built, so each index starts on the line the checker
        // reported.
        m_lines.emplace_back(m_tasks.index(finding.line));
    }
}

}  // namespace velmorin
