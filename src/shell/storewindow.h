#pragma once

#include <QAbstractListModel>
#include <QWidget>

#include <functional>

class QListView;

namespace velmorin {

class KeepStore;
class VariableTable;

// A read-only view of one store. The engine writes the stores at instruction rate; the model
// looks at their revision at screen rate and repaints only when something changed. A long value
// is shown cut, with its length: a list lays out and paints the whole of every text it shows,
// each time, and a value may hold 16 Mi characters.
class StoreModel final : public QAbstractListModel {
    Q_OBJECT

public:
    struct Source {
        std::function<int()> rowCount;
        // A row's 10-character label and its value, apart: the value is shared, not copied.
        std::function<QString(int)> label;
        std::function<QString(int)> value;
        std::function<quint64()> revision;
    };
    // The characters of a value shown before the cut.
    static constexpr qsizetype kShownLength = 256;
    explicit StoreModel(Source source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Brings the view up to date with the store; cheap when nothing changed.
    void refresh();
    // A row as the store has it, label and whole value (what the user copies).
    QString rowText(int row) const;

    static Source of(const VariableTable& table);
    static Source of(const KeepStore& keep);

private:
    Source m_source;
    int m_rows = 0;
    quint64 m_revision = 0;
};

// The variable window ("変数内容") and the keep window ("変数保管庫"): one list each, which the
// user can look at, select and copy (Ctrl+C: whole values, however long) but not change.
class StoreWindow final : public QWidget {
    Q_OBJECT

public:
    StoreWindow(const QString& objectName, const QString& caption, StoreModel::Source source,
                QWidget* parent = nullptr);

    StoreModel& model() { return *m_model; }
    QListView* list() const { return m_list; }
    // The selected rows (all rows when none is selected) as text, one per line, values whole.
    QString selectedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StoreModel* m_model;
    QListView* m_list;
};

}  // namespace velmorin
