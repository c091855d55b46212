#include "language/variabletable.h"

#include "language/number.h"

#include <QHashFunctions>

#include <algorithm>
#include <atomic>

namespace velmorin {

namespace {

std::atomic<quint64> g_lastLayout{0};

// What QString::compare with Qt::CaseInsensitive compares, unit by unit: each UTF-16 unit's
// code point with its case folded, a low surrogate standing for its whole pair. Compared as
// plain numbers, these keys order labels exactly as that comparison does, many times faster.
std::u32string foldedKey(QStringView text) {
    std::u32string key;
    key.reserve(static_cast<std::size_t>(text.size()));
    char32_t last = 0;
    for (const QChar unit : text) {
        char32_t code = unit.unicode();
        if (QChar::isLowSurrogate(code) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(static_cast<char16_t>(last), static_cast<char16_t>(code));
        last = unit.unicode();
        key.push_back(QChar::toCaseFolded(code));
    }
    return key;
}

}  // namespace

const Value VariableTable::kMissingValue{kMissingVariableValue, readNumber(kMissingVariableValue)};

VariableTable::VariableTable() {
    newLayout();
}

void VariableTable::newLayout() {
    m_layout = g_lastLayout.fetch_add(1, std::memory_order_relaxed) + 1;
}

VarKey::VarKey(QStringView name) {
    // Ten characters, not UTF-16 units: a character outside the Basic Multilingual Plane is
    // neither cut in half nor counted twice.
    const QStringView cut = name.first(positionAfter(name, kLabelWidth));
    m_label.reserve(kLabelWidth + 2);
    m_label.append(cut);
    m_label.append(QString(kLabelWidth - characterCount(cut), u' '));
    m_hash = qHash(m_label);
}

void VariableTable::clear() {
    m_rows.clear();
    m_characters = 0;
    m_order.clear();
    m_orderedFrom = m_orderedTo = 0;
    m_orderStale = false;
    ++m_revision;
    newLayout();
}

bool VariableTable::Var_Remove(const VarKey& key) {
    const auto it = m_rows.find(key);
    if (it == m_rows.end())
        return false;
    m_characters -= it->second.held;
    m_rows.erase(it);
    rowsChanged();
    newLayout();
    return true;
}

void VariableTable::add(const VarKey& key, Value value) {
    const auto [it, inserted] = m_rows.try_emplace(key);
    VarRow& row = it->second;
    row.value = std::move(value);
    recount(row);
    if (!inserted) {
        // The same rows as before: the order and every slot stay good.
        changed(row);
        return;
    }
    row.foldedLabel = foldedKey(key.label());
    rowsChanged();
    newLayout();
}

const QString* VariableTable::find(const VarKey& key) const {
    const auto it = m_rows.find(key);
    return it == m_rows.end() ? nullptr : &it->second.value.text();
}

namespace {

// By the whole row, label then value, with letter case ignored; every label has the same
// length, so comparing the two parts in turn compares the rows. Rows equal but for case (labels
// that differ only in case) take the exact order of their labels, which are unique.
template <typename Row>
bool displayOrder(const Row* a, const Row* b) {
    if (a->second.foldedLabel != b->second.foldedLabel)
        return a->second.foldedLabel < b->second.foldedLabel;
    const int byValue = a->second.value.text().compare(b->second.value.text(), Qt::CaseInsensitive);
    return byValue != 0 ? byValue < 0 : a->first.label() < b->first.label();
}

// The rows put in order around a row asked for: a list shows a few dozen at a time.
constexpr std::size_t kOrderedBlock = 256;

}  // namespace

void VariableTable::orderRows(std::size_t from, std::size_t to) const {
    if (m_orderStale) {
        m_order.clear();
        m_order.reserve(m_rows.size());
        for (const auto& row : m_rows)
            m_order.push_back(&row);
        m_orderedFrom = m_orderedTo = 0;
        m_orderStale = false;
    } else if (from >= m_orderedFrom && to <= m_orderedTo) {
        return;
    }
    // Rows next to those in order join them; rows far from them (a list sizes its rows by the
    // last one, then shows the first) are put in order instead of them, not with all between.
    if (m_orderedFrom < m_orderedTo && from <= m_orderedTo && to >= m_orderedFrom) {
        from = std::min(from, m_orderedFrom);
        to = std::max(to, m_orderedTo);
    }
    // Only these rows are sorted; the rest are only split into those before and those after
    // them, which takes a look at each row instead of a sort of them all.
    const auto first = m_order.begin();
    const auto less = displayOrder<Map::value_type>;
    if (from > 0)
        std::nth_element(first, first + static_cast<std::ptrdiff_t>(from), m_order.end(), less);
    if (to < m_order.size())
        std::nth_element(first + static_cast<std::ptrdiff_t>(from),
                         first + static_cast<std::ptrdiff_t>(to), m_order.end(), less);
    std::sort(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(to),
              less);
    m_orderedFrom = from;
    m_orderedTo = to;
    markValueOrders();
}

void VariableTable::markValueOrders() const {
    // A value orders only rows whose labels are equal but for case, and of those only the ones
    // that can move among the rows in order: those side by side there, and those whose label
    // equals the first or the last one's, which a new value can move in or out.
    for (const auto* row : m_order)
        row->second.valueOrders = false;
    if (m_orderedFrom == m_orderedTo)
        return;
    for (std::size_t i = m_orderedFrom + 1; i < m_orderedTo; ++i) {
        const auto& before = *m_order[i - 1];
        const auto& row = *m_order[i];
        if (before.second.foldedLabel == row.second.foldedLabel)
            before.second.valueOrders = row.second.valueOrders = true;
    }
    for (const std::u32string* edge : {&m_order[m_orderedFrom]->second.foldedLabel,
                                       &m_order[m_orderedTo - 1]->second.foldedLabel}) {
        const auto same = [edge](const auto* row) { return row->second.foldedLabel == *edge; };
        if (std::count_if(m_order.begin(), m_order.end(), same) < 2)
            continue;
        for (const auto* row : m_order) {
            if (same(row))
                row->second.valueOrders = true;
        }
    }
}

void VariableTable::orderAround(int index) const {
    const auto at = static_cast<std::size_t>(std::max(index, 0));
    const std::size_t from = at - at % kOrderedBlock;
    orderRows(std::min(from, m_rows.size()), std::min(from + kOrderedBlock, m_rows.size()));
}

QString VariableTable::displayRow(int index) const {
    return displayLabel(index) + displayValue(index);
}

const QString& VariableTable::displayLabel(int index) const {
    orderAround(index);
    return m_order.at(static_cast<std::size_t>(index))->first.label();
}

const QString& VariableTable::displayValue(int index) const {
    orderAround(index);
    return m_order.at(static_cast<std::size_t>(index))->second.value.text();
}

QStringList VariableTable::displayRows() const {
    orderRows(0, m_rows.size());
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_order.size()));
    for (const auto* row : m_order)
        rows.append(row->first.label() + row->second.value.text());
    return rows;
}

}  // namespace velmorin
