#pragma once

#include "language/checker.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QTimer;

namespace velmorin {

class TaskListModel;

// The checker's findings for the task list, one row each; choosing a row selects its line in the
// task list. Once checked, the findings follow the list: every change checks it again, and the
// chosen finding stays chosen while its line moves. Cleared, the window waits for the next check.
class CheckWindow final : public QWidget {
    Q_OBJECT

public:
    explicit CheckWindow(TaskListModel& tasks, QWidget* parent = nullptr);

    // Checks the task list now, and again after each change to it.
    void check();
    // Forgets the findings until the next check(): another task list is being started.
    void clear();
    QListWidget* list() const { return m_list; }

Q_SIGNALS:
    // The zero-based index of the task line a chosen finding is about.
    void lineChosen(int line);

private:
    void recheck();
    void showFindings(const std::vector<checker::Finding>& findings);

    TaskListModel& m_tasks;
    QLabel* m_summary;
    QListWidget* m_list;
    QTimer* m_recheck;
    bool m_following = false;
    // The task line of each finding, as the list moves it.
    std::vector<QPersistentModelIndex> m_lines;
};

}  // namespace velmorin
