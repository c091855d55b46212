#pragma once

#include "engine/tasksource.h"
#include "language/taskcodec.h"

#include <QAbstractListModel>
#include <QStringList>

namespace velmorin {

// The task list: the lines the window shows, and what the run engine reads. Every change bumps
// the revision, so the engine's cut lines and label positions never go stale.
class TaskListModel final : public QAbstractListModel, public TaskSource {
    Q_OBJECT

public:
    static constexpr int kMaxLines = taskcodec::kMaxLines;
    static constexpr int kClearAbove = 11000;

    explicit TaskListModel(QObject* parent = nullptr);

    // The model
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The engine's view of it
    int count() const override { return static_cast<int>(m_lines.size()); }
    QString lineAt(int index) const override { return m_lines.at(index); }
    void setCurrentIndex(int index) override { m_runningLine = index; }
    quint64 revision() const override { return m_revision; }

    // The line the run marked last, -1 before any.
    int runningLine() const { return m_runningLine; }

    const QStringList& lines() const { return m_lines; }
    void setLines(QStringList lines);
    void append(const QString& line);
    void clear();
    void removeLine(int index);
    void replaceLine(int index, const QString& text);
    // Swaps lines `index` and `index + 1`.
    void swapWithNext(int index);

    // The length limits of the timer: more than 10000 lines lose the first; then more than
    // 11000 are cleared. True when the list changed.
    bool trim();

private:
    QStringList m_lines;
    quint64 m_revision = 0;
    int m_runningLine = -1;
};

// The comment toggle: "// " in front of a line that is no comment (see isComment), and the first
// three characters off a comment.
QString toggledComment(const QString& line);

}  // namespace velmorin
