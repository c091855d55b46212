#include "engine/linecache.h"

#include <algorithm>

namespace velmorin {

const DecodedLine& LineCache::line(int index) {
    const quint64 revision = m_tasks.revision();
    if (m_linesRevision != revision) {
        m_linesRevision = revision;
        m_lines.clear();
    }
    if (static_cast<std::size_t>(index) >= m_lines.size())
        m_lines.resize(static_cast<std::size_t>(std::max(m_tasks.count(), index + 1)));
    std::optional<DecodedLine>& decoded = m_lines[static_cast<std::size_t>(index)];
    if (!decoded)
        decoded = readLine(m_tasks.lineAt(index));
    return *decoded;
}

const std::pair<int, int>* LineCache::findLabel(const QString& name) {
    const quint64 revision = m_tasks.revision();
    if (m_labelsRevision != revision) {
        m_labelsRevision = revision;
        m_labels.clear();
        const int count = m_tasks.count();
        for (int i = 0; i < count; ++i) {
            const QString text = m_tasks.lineAt(i);
            const std::optional<QStringView> name = labelOf(text);
            if (!name)
                continue;
            const QString label = name->toString();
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
