#include "engine/linecache.h"

#include "engine/executors.h"
#include "language/fieldbetween.h"
#include "language/number.h"

#include <algorithm>

namespace velmorin {

Operand::Operand(QString fieldText)
    : text(std::move(fieldText)), key(text), number(readNumber(text)) {}

void DecodedLine::set(int i, std::optional<QString> text) {
    if (!text)
        return;
    field[static_cast<std::size_t>(i)] = Operand(std::move(*text));
    present |= 1u << i;
}

const DecodedLine& LineCache::line(int index) {
    const quint64 revision = m_tasks.revision();
    if (m_linesRevision != revision) {
        m_linesRevision = revision;
        m_lines.clear();
    }
    if (static_cast<std::size_t>(index) >= m_lines.size())
        m_lines.resize(static_cast<std::size_t>(std::max(m_tasks.count(), index + 1)));
    DecodedLine& decoded = m_lines[static_cast<std::size_t>(index)];
    if (!decoded.decoded) {
        const QString text = m_tasks.lineAt(index);
        decoded.opcode = opcodeOf(text);
        if (decoded.opcode)
            decodeLine(*decoded.opcode, text, decoded);
        decoded.decoded = true;
    }
    return decoded;
}

const std::pair<int, int>* LineCache::findLabel(const QString& name) {
    const quint64 revision = m_tasks.revision();
    if (m_labelsRevision != revision) {
        m_labelsRevision = revision;
        m_labels.clear();
        const int count = m_tasks.count();
        for (int i = 0; i < count; ++i) {
            const QString text = m_tasks.lineAt(i);
            if (!text.startsWith(marker::kLabelPrefix))
                continue;
            const QString label = text.mid(marker::kLabelPrefix.size());
            const auto it = m_labels.find(label);
            if (it == m_labels.end())
                m_labels.insert(label, {i, i});
            else
                it->second = i;
        }
    }
    const auto it = m_labels.constFind(name);
    return it == m_labels.cend() ? nullptr : &*it;
}

std::optional<int> LineCache::firstLabel(const QString& name) {
    const auto* positions = findLabel(name);
    return positions ? std::optional<int>(positions->first) : std::nullopt;
}

std::optional<int> LineCache::lastLabel(const QString& name) {
    const auto* positions = findLabel(name);
    return positions ? std::optional<int>(positions->second) : std::nullopt;
}

}  // namespace velmorin
