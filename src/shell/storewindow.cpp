#include "shell/storewindow.h"

#include "language/keepstore.h"
#include "language/variabletable.h"
#include "shell/twips.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace velmorin {

namespace {

// Rows one em of the font tall, as a list box sets its fixed-pitch rows: Qt's row is the
// font's ascent and descent each rounded up, one pixel taller for the IPA Gothic substitute,
// and sixteen keep rows would then need a scroll bar in a list sized to hold sixteen.
class EmRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(1, QFontInfo(option.font).pixelSize()));
        return size;
    }
};

// A value as the list shows it: whole up to kShownLength characters, else that much of it (never
// half a surrogate pair), an ellipsis and the whole length.
QString shownValue(const QString& value) {
    if (value.size() <= StoreModel::kShownLength)
        return value;
    qsizetype cut = StoreModel::kShownLength;
    if (value.at(cut - 1).isHighSurrogate())
        --cut;
    return value.first(cut) + QStringLiteral(u"…（全%1文字）").arg(value.size());
}

}  // namespace

StoreModel::StoreModel(Source source, QObject* parent)
    : QAbstractListModel(parent), m_source(std::move(source)) {
    m_rows = m_source.rowCount();
    m_revision = m_source.revision();
}

int StoreModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant StoreModel::data(const QModelIndex& index, int role) const {
    // The store may have shrunk since the last refresh (a run just started).
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows ||
        index.row() >= m_source.rowCount()) {
        return {};
    }
    return m_source.label(index.row()) + shownValue(m_source.value(index.row()));
}

QString StoreModel::rowText(int row) const {
    return m_source.label(row) + m_source.value(row);
}

void StoreModel::refresh() {
    const quint64 revision = m_source.revision();
    if (revision == m_revision)
        return;
    m_revision = revision;
    const int rows = m_source.rowCount();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (rows > 0) {
        Q_EMIT dataChanged(index(0), index(rows - 1), {Qt::DisplayRole});
    }
}

StoreModel::Source StoreModel::of(const VariableTable& table) {
    return {.rowCount = [&table] { return table.size(); },
            .label = [&table](int i) { return table.displayLabel(i); },
            .value = [&table](int i) { return table.displayValue(i); },
            .revision = [&table] { return table.revision(); }};
}

StoreModel::Source StoreModel::of(const KeepStore& keep) {
    return {.rowCount = [&keep] { return keep.rowCount(); },
            .label = [&keep](int i) { return keep.labelAt(i); },
            .value = [&keep](int i) { return keep.valueAt(i); },
            .revision = [&keep] { return keep.revision(); }};
}

StoreWindow::StoreWindow(const QString& objectName, const QString& caption,
                         StoreModel::Source source, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(twips::size(4680, 3195));
    m_model = new StoreModel(std::move(source), this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(twips::rect(120, 120, 4455, 2940));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new EmRowDelegate(m_list));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->installEventFilter(this);
    setFocusProxy(m_list);
}

QString StoreWindow::selectedText() const {
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        for (int i = 0; i < m_model->rowCount(); ++i)
            rows.append(m_model->index(i));
    }
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const QModelIndex& row : rows)
        lines.append(m_model->rowText(row.row()));
    return lines.join(u'\n');
}

bool StoreWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedText());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmorin
