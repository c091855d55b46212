#pragma once

#include "engine/tasksource.h"
#include "language/reader.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace velmorin {

// The cut lines and the label positions of one revision of the task list.
class LineCache {
public:
    explicit LineCache(TaskSource& tasks) : m_tasks(tasks) {}

    // The line at `index`, cut by the reader the first time it is asked for and kept until the
    // task list changes. The reference stays valid until the next call of line().
    const DecodedLine& line(int index) {
        // Inline for the line the loop has run before: one look at the revision and the slot.
        if (m_linesRevision == m_tasks.revision() &&
            static_cast<std::size_t>(index) < m_lines.size()) {
            if (const auto& decoded = m_lines[static_cast<std::size_t>(index)].line)
                return *decoded;
        }
        return cut(index);
    }

    // The first and the last label line "Lbl：*" + name; nothing when no line carries it.
    // `from` is the index of the line that asks (a Jmp or an If*, `name` its label field): the
    // answer is kept with that line while the list stays the same, so a loop's jumps cost no
    // look-up.
    std::optional<int> firstLabel(int from, const QString& name);
    std::optional<int> lastLabel(int from, const QString& name);

private:
    enum class Which : quint8 { First, Last };
    struct Entry {
        static constexpr int kUnknown = -2;
        static constexpr int kNone = -1;
        std::optional<DecodedLine> line;
        int first = kUnknown;
        int last = kUnknown;
    };

    const DecodedLine& cut(int index);
    std::optional<int> label(int from, const QString& name, Which which);
    const std::pair<int, int>* findLabel(const QString& name);

    TaskSource& m_tasks;
    // Lines and labels follow the task list separately: a line handed out stays valid while
    // its executor runs, even if the list changes under a message box and a jump then
    // re-reads the labels.
    std::optional<quint64> m_linesRevision;
    std::vector<Entry> m_lines;
    std::optional<quint64> m_labelsRevision;
    QHash<QString, std::pair<int, int>> m_labels;
};

}  // namespace velmorin
