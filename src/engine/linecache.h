#pragma once

#include "engine/tasksource.h"
#include "language/commands.h"
#include "language/variabletable.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace velmorin {

// One field of a task line, with what the executors derive from it computed once: the
// variable key it names and the number it reads as.
struct Operand {
    Operand() = default;
    explicit Operand(QString fieldText);

    QString text;
    VarKey key;
    double number = 0;
};

// A task line cut into its fields. Cutting happens the first time the line runs and is kept
// until the task list changes.
struct DecodedLine {
    static constexpr int kMaxFields = 4;

    bool decoded = false;
    std::optional<Opcode> opcode;
    unsigned present = 0;  // bit i: field i was found in the line
    unsigned flags = 0;    // the signs or forms the line holds, by command
    std::array<Operand, kMaxFields> field;

    bool has(int i) const { return (present >> i) & 1u; }
    bool hasAll(unsigned mask) const { return (present & mask) == mask; }
    void set(int i, std::optional<QString> text);
};

// The cut lines and the label positions of one revision of the task list.
class LineCache {
public:
    explicit LineCache(TaskSource& tasks) : m_tasks(tasks) {}

    // The line at `index`, cut by its command's decoder. The reference stays valid until the
    // next call of line().
    const DecodedLine& line(int index);

    // The first and the last label line "Lbl：*" + name; nothing when no line carries it.
    std::optional<int> firstLabel(const QString& name);
    std::optional<int> lastLabel(const QString& name);

private:
    const std::pair<int, int>* findLabel(const QString& name);

    TaskSource& m_tasks;
    // Lines and labels follow the task list separately: a line handed out stays valid while
    // its executor runs, even if the list changes under a message box and a jump then
    // re-reads the labels.
    std::optional<quint64> m_linesRevision;
    std::vector<DecodedLine> m_lines;
    std::optional<quint64> m_labelsRevision;
    QHash<QString, std::pair<int, int>> m_labels;
};

}  // namespace velmorin
