#pragma once

#include "language/value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmorin {

// Where the stores report a missing variable; the run engine shows it in a message box.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void message(const QString& text) = 0;
};

inline constexpr int kLabelWidth = 10;
inline const QString kMissingVariableMessage = QStringLiteral(u"変数が見つかりません");
inline const QString kMissingVariableValue = QStringLiteral("-52");

// The key of a variable name: the name padded with blanks or cut to 10 characters (a surrogate
// pair is one), which is also the row label the variable window shows. The hash is computed once,
// so a task line's cached keys cost nothing to look up again.
class VarKey {
public:
    VarKey() = default;
    explicit VarKey(QStringView name);
    const QString& label() const { return m_label; }
    std::size_t hash() const { return m_hash; }
    friend bool operator==(const VarKey& a, const VarKey& b) {
        return a.m_hash == b.m_hash && a.m_label == b.m_label;
    }

private:
    QString m_label;
    std::size_t m_hash = 0;
};

struct VarKeyHash {
    std::size_t operator()(const VarKey& key) const { return key.hash(); }
};

// A variable's row: its value, and whether the value takes part in the display order (its
// label equals another's but for letter case), so that most new values leave the order alone.
struct VarRow {
    Value value;
    // The label as the display order compares it, letter case folded: worked out once, when the
    // row is added, so sorting ten thousand rows compares plain numbers.
    std::u32string foldedLabel;
    mutable bool valueOrders = false;
    // The characters counted for the value when it was stored (see VariableTable::characters).
    qsizetype held = 0;
};

// Where a name's row was found, kept beside the name by whoever looks it up again and again (a
// task line's operand), so a loop looks each name up once. It stays good while no row is added
// or removed; after that the next look goes to the index again.
struct VarSlot {
    quint64 layout = 0;
    VarRow* row = nullptr;  // null: no such variable
};

// The variables of a run. Lookups go through a hash index, so they cost the same at 10 or
// 10000 rows; the sorted order the variable window shows is derived on demand, so the engine
// never pays for keeping it.
class VariableTable {
public:
    static constexpr int kMaxRows = 10000;

    VariableTable();
    // Slots point into the rows, so a table is never copied.
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    int size() const { return static_cast<int>(m_rows.size()); }
    void clear();

    bool Var_Remove(const VarKey& key);

    // A variable's value and its replacement, through a slot that remembers where the row is
    // (see VarSlot). A missing variable is reported every time: it reads as "-52", and setting it
    // changes nothing. The value a reference shows changes when the variable is set and is gone
    // once the variable is removed.
    const Value& Var_Value(const VarKey& key, VarSlot& slot, MessageSink& sink) {
        if (const VarRow* row = lookUp(key, slot))
            return row->value;
        sink.message(kMissingVariableMessage);
        return kMissingValue;
    }
    void Var_Set(const VarKey& key, VarSlot& slot, const Value& value, MessageSink& sink) {
        if (VarRow* row = lookUp(key, slot)) {
            row->value = value;
            recount(*row);
            changed(*row);
        } else {
            sink.message(kMissingVariableMessage);
        }
    }
    void Var_SetNumber(const VarKey& key, VarSlot& slot, double number, MessageSink& sink) {
        if (VarRow* row = lookUp(key, slot)) {
            row->value.setNumber(number);
            recount(*row);
            changed(*row);
        } else {
            sink.message(kMissingVariableMessage);
        }
    }

    // Adds a variable; one that exists takes the new value and keeps its row, as it would
    // after being removed and added again.
    void add(const VarKey& key, Value value);
    void add(const VarKey& key, const QString& value) { add(key, Value(value)); }
    const QString* find(const VarKey& key) const;

    // Rows as the variable window shows them (label + value), in display order: ascending by
    // the whole row with letter case ignored. Put in order lazily, only after a change, and only
    // around the rows asked for.
    QString displayRow(int index) const;
    // The two parts of a row apart, so that a long value need not be copied to be shown.
    const QString& displayLabel(int index) const;
    const QString& displayValue(int index) const;
    QStringList displayRows() const;

    // The characters the values hold together, kept up to date by every change, so a run can
    // bound its stores as a whole without adding them up.
    qint64 characters() const { return m_characters; }
    // The characters counted for a variable's value; nothing when there is no such variable.
    std::optional<qsizetype> heldLength(const VarKey& key, VarSlot& slot) {
        const VarRow* row = lookUp(key, slot);
        return row ? std::optional<qsizetype>(row->held) : std::nullopt;
    }

    // Bumped by every change, so a view can tell when to repaint.
    quint64 revision() const { return m_revision; }

private:
    using Map = std::unordered_map<VarKey, VarRow, VarKeyHash>;
    static const Value kMissingValue;

    VarRow* lookUp(const VarKey& key, VarSlot& slot) {
        if (slot.layout != m_layout) {
            const auto it = m_rows.find(key);
            slot.row = it == m_rows.end() ? nullptr : &it->second;
            slot.layout = m_layout;
        }
        return slot.row;
    }
    void recount(VarRow& row) {
        const qsizetype held = row.value.heldLength();
        m_characters += held - row.held;
        row.held = held;
    }
    // A value changed; when it takes part in the order, the order is mended when next shown.
    void changed(const VarRow& row) {
        if (row.valueOrders)
            m_orderStale = true;
        ++m_revision;
    }
    void rowsChanged() {
        m_orderStale = true;
        ++m_revision;
    }
    // Rows were added or removed: every slot looks again.
    void newLayout();
    // Puts the rows FROM to TO (with those in order next to them) in display order; orderAround
    // does it for the rows around one that a window shows.
    void orderRows(std::size_t from, std::size_t to) const;
    void orderAround(int index) const;
    void markValueOrders() const;

    Map m_rows;
    // Unique among all tables of the process, so a slot never mistakes one table for another.
    quint64 m_layout = 0;
    // Pointers into the map stay valid across rehashing; only removal invalidates them, and
    // removal marks the order stale. While the order is fresh, the rows from m_orderedFrom to
    // m_orderedTo stand in display order, every row before them sorts before them and every
    // row after them after, and every row's valueOrders is up to date.
    mutable std::vector<const Map::value_type*> m_order;
    mutable std::size_t m_orderedFrom = 0;
    mutable std::size_t m_orderedTo = 0;
    mutable bool m_orderStale = false;
    quint64 m_revision = 0;
    qint64 m_characters = 0;
};

}  // namespace velmorin
