#pragma once

#include "language/checker.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;

namespace velmorin {

// The checker's findings for the task list, one row each; choosing a row selects its line in the
// task list.
class CheckWindow final : public QWidget {
    Q_OBJECT

public:
    explicit CheckWindow(QWidget* parent = nullptr);

    void showFindings(const std::vector<checker::Finding>& findings);
    QListWidget* list() const { return m_list; }

Q_SIGNALS:
    // The zero-based index of the task line a chosen finding is about.
    void lineChosen(int line);

private:
    QLabel* m_summary;
    QListWidget* m_list;
};

}  // namespace velmorin
