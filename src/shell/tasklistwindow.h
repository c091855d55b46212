#pragma once

#include <QWidget>

class QLineEdit;
class QListView;
class QPushButton;

namespace velmorin {

class TaskListModel;

// The task list panel: the list, the four editing buttons and the position display.
class TaskListWindow final : public QWidget {
    Q_OBJECT

public:
    explicit TaskListWindow(TaskListModel& model, QWidget* parent = nullptr);

    TaskListModel& model() { return m_model; }
    QListView* list() const { return m_list; }

    // The list's current line (its focus line), -1 when there is none.
    int currentIndex() const;
    void setCurrentIndex(int index);

    // Locks the four buttons while a run goes on.
    void setEditingEnabled(bool enabled);
    // Writes "current / count" into the position display.
    void showPosition();

Q_SIGNALS:
    // A button could not act; the owner sounds the beep.
    void refused();

public Q_SLOTS:
    void deleteLine();
    void moveUp();
    void moveDown();
    void toggleComment();

private:
    void refuse();

    TaskListModel& m_model;
    QListView* m_list;
    QPushButton* m_buttons[4];
    QLineEdit* m_position;
};

}  // namespace velmorin
