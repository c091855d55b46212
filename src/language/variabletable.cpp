#include "language/variabletable.h"

#include "language/number.h"

#include <QHashFunctions>

#include <algorithm>
#include <atomic>

namespace velmorin {

namespace {

std::atomic<quint64> g_lastLayout{0};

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
    it->second.value = std::move(value);
    recount(it->second);
    rowsChanged();
    if (inserted)
        newLayout();
}

const QString* VariableTable::find(const VarKey& key) const {
    const auto it = m_rows.find(key);
    return it == m_rows.end() ? nullptr : &it->second.value.text();
}

void VariableTable::sortIfNeeded() const {
    if (!m_orderStale)
        return;
    m_order.clear();
    m_order.reserve(m_rows.size());
    for (const auto& row : m_rows)
        m_order.push_back(&row);
    // By the whole row, label then value, with letter case ignored; every label has the same
    // length, so comparing the two parts in turn compares the rows. Rows equal but for case
    // (labels that differ only in case) take the exact order of their labels, which are unique.
    std::sort(m_order.begin(), m_order.end(), [](const auto* a, const auto* b) {
        int folded = a->first.label().compare(b->first.label(), Qt::CaseInsensitive);
        if (folded == 0)
            folded = a->second.value.text().compare(b->second.value.text(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a->first.label() < b->first.label();
    });
    // Only rows whose labels are equal but for case are ordered by their values; they now
    // stand side by side.
    for (const auto* row : m_order)
        row->second.valueOrders = false;
    for (std::size_t i = 1; i < m_order.size(); ++i) {
        const auto& before = *m_order[i - 1];
        const auto& row = *m_order[i];
        if (before.first.label().compare(row.first.label(), Qt::CaseInsensitive) == 0)
            before.second.valueOrders = row.second.valueOrders = true;
    }
    m_orderStale = false;
}

QString VariableTable::displayRow(int index) const {
    return displayLabel(index) + displayValue(index);
}

const QString& VariableTable::displayLabel(int index) const {
    sortIfNeeded();
    return m_order.at(static_cast<std::size_t>(index))->first.label();
}

const QString& VariableTable::displayValue(int index) const {
    sortIfNeeded();
    return m_order.at(static_cast<std::size_t>(index))->second.value.text();
}

QStringList VariableTable::displayRows() const {
    sortIfNeeded();
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_order.size()));
    for (const auto* row : m_order)
        rows.append(row->first.label() + row->second.value.text());
    return rows;
}

}  // namespace velmorin
