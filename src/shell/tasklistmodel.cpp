#include "shell/tasklistmodel.h"

#include "language/lineformat.h"

namespace velmorin {

TaskListModel::TaskListModel(QObject* parent) : QAbstractListModel(parent) {}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::EditRole)
        return m_lines.at(index.row());
    if (role == Qt::DisplayRole) {
        // A line feed inside a line (only from hand-edited files) would draw the line as two
        // rows, which look like two task lines; it shows as a mark in its one row instead.
        return asOneRow(m_lines.at(index.row()));
    }
    return {};
}

void TaskListModel::setLines(QStringList lines) {
    beginResetModel();
    m_lines = std::move(lines);
    ++m_revision;
    endResetModel();
}

void TaskListModel::append(const QString& line) {
    beginInsertRows({}, count(), count());
    m_lines.append(line);
    ++m_revision;
    endInsertRows();
}

void TaskListModel::clear() {
    setLines({});
}

void TaskListModel::removeLine(int index) {
    beginRemoveRows({}, index, index);
    m_lines.removeAt(index);
    ++m_revision;
    endRemoveRows();
}

void TaskListModel::replaceLine(int index, const QString& text) {
    m_lines[index] = text;
    ++m_revision;
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed);
}

void TaskListModel::swapWithNext(int index) {
    // A move, not two changed rows: whatever points at either line follows it.
    beginMoveRows({}, index + 1, index + 1, {}, index);
    m_lines.swapItemsAt(index, index + 1);
    ++m_revision;
    endMoveRows();
}

bool TaskListModel::trim() {
    if (count() <= kMaxLines)
        return false;
    removeLine(0);
    if (count() > kClearAbove)
        clear();
    return true;
}

QString toggledComment(const QString& line) {
    // The marker and the blank the toggle wrote after it come off together.
    if (!isComment(line))
        return marker::kComment.toString() + u' ' + line;
    return line.mid(marker::kComment.size() + 1);
}

}  // namespace velmorin
