/*
 * Builds the task-list panel over a TaskListModel it does not own: a list view, four buttons and a
 * read-only position field. Each button's slot reads the list's current line and emits refused
 * when it cannot act. Otherwise it changes the model, then sets the current line again so that the
 * line the user acted on stays the one selected.
 */
#include "shell/tasklistwindow.h"

#include "shell/tasklistmodel.h"
#include "shell/twips.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>

namespace velmorin {

namespace {

// A list view that, like the task list it stands for, has no current line until the user or a
// run makes one: Qt's view would otherwise pick the first line when it gets the focus.
class TaskListView final : public QListView {
public:
    using QListView::QListView;

protected:
    void focusInEvent(QFocusEvent* event) override {
        // The base handler may make the first row current, so whether a row was current is noted
        // first; only a row the base handler picked is undone.
        const bool hadCurrent = currentIndex().isValid();
        QListView::focusInEvent(event);
        if (!hadCurrent && currentIndex().isValid()) {
            selectionModel()->clear();
            selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        }
    }
};

}  // namespace

TaskListWindow::TaskListWindow(TaskListModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("TaskList"));
    setWindowTitle(QStringLiteral(u"作業リスト"));
    setFixedSize(twips::size(7950, 7470));

    m_list = new TaskListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(twips::rect(120, 120, 7695, 6720));
    m_list->setModel(&m_model);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, so 10000 lines lay out at once.
    m_list->setUniformItemSizes(true);

    // One entry per button: object name, caption, left edge in twips and the slot its click runs.
    // The left edges step by 1320 twips, the 1215 width plus a 105 gap.
    const struct {
        const char* name;
        const char16_t* caption;
        int left;
        void (TaskListWindow::*slot)();
    } buttons[] = {
        {"Command1", u"消去", 120, &TaskListWindow::deleteLine},
        {"Command2", u"上へ", 1440, &TaskListWindow::moveUp},
        {"Command3", u"下へ", 2760, &TaskListWindow::moveDown},
        {"Command4", u"//", 4080, &TaskListWindow::toggleComment},
    };
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromUtf16(buttons[i].caption), this);
        button->setObjectName(QString::fromLatin1(buttons[i].name));
        button->setGeometry(twips::rect(buttons[i].left, 6960, 1215, 375));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, buttons[i].slot);
        m_buttons[i] = button;
    }

    m_position = new QLineEdit(this);
    m_position->setObjectName(QStringLiteral("Text1"));
    m_position->setGeometry(twips::rect(6240, 6960, 1575, 270));
    m_position->setReadOnly(true);
    m_position->setAlignment(Qt::AlignRight);
    m_position->setFocusPolicy(Qt::NoFocus);
    QPalette palette = m_position->palette();
    // The field takes the button colour as its background, so it reads as a display rather than an
    // input.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_position->setPalette(palette);
    showPosition();
}

int TaskListWindow::currentIndex() const {
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TaskListWindow::setCurrentIndex(int index) {
    // Any index outside the list, -1 included, leaves the view with no current line.
    if (index < 0 || index >= m_model.count()) {
        m_list->setCurrentIndex({});
        return;
    }
    // ClearAndSelect makes the new current row the only selected one, dropping any extended
    // selection.
    m_list->selectionModel()->setCurrentIndex(m_model.index(index),
                                              QItemSelectionModel::ClearAndSelect);
}

void TaskListWindow::setEditingEnabled(bool enabled) {
    for (QPushButton* button : m_buttons)
        button->setEnabled(enabled);
}

void TaskListWindow::showPosition() {
    const int count = m_model.count();
    // With no current line, currentIndex() is -1, so five lines read "0 / 5"; current index 2 of
    // five reads "3 / 5".
    const QString text = count == 0 ? QStringLiteral("0 / 0")
                                    : QStringLiteral("%1 / %2").arg(currentIndex() + 1).arg(count);
    // The text is set only when it differs, so a repeated call leaves the field untouched.
    if (m_position->text() != text)
        m_position->setText(text);
}

void TaskListWindow::refuse() {
    Q_EMIT refused();
}

void TaskListWindow::deleteLine() {
    const int current = currentIndex();
    if (current < 0) {
        refuse();
        return;
    }
    // Deleting the only line leaves a count of 0, so the min below gives -1 and no line is
    // current. Deleting index 4 of 5 makes index 3 current.
    m_model.removeLine(current);
    // The line that took its place (or the new last line) becomes current and highlighted, so
    // the next press removes the line the user sees selected; Qt would pick the line above and
    // leave it plain.
    setCurrentIndex(std::min(current, m_model.count() - 1));
}

void TaskListWindow::moveUp() {
    const int current = currentIndex();
    if (current <= 0) {
        refuse();
        return;
    }
    m_model.swapWithNext(current - 1);
    setCurrentIndex(current - 1);
}

void TaskListWindow::moveDown() {
    const int current = currentIndex();
    // The last line, at count - 1, has nothing below to swap with.
    if (current < 0 || current >= m_model.count() - 1) {
        refuse();
        return;
    }
    m_model.swapWithNext(current);
    setCurrentIndex(current + 1);
}

void TaskListWindow::toggleComment() {
    const int current = currentIndex();
    if (current < 0) {
        refuse();
        return;
    }
    m_model.replaceLine(current, toggledComment(m_model.lineAt(current)));
    // Setting the line current again keeps it the only selected row after the edit.
    setCurrentIndex(current);
}

}  // namespace velmorin
