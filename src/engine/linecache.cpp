/*
 * Decodes task-list lines on demand and finds label lines, both tied to the list's revision
 * number. cut() decodes one line into its slot and clears every slot when the revision has moved.
 * findLabel() rebuilds a map from each label name to its first and last line index whenever the
 * revision has moved. label() stores a jump's answer in the asking line's Entry, using kUnknown
 * for "not yet asked" and kNone for "no such label". Lines and labels keep separate revisions, so
 * a rebuild of one does not clear the other.
 */
#include "engine/linecache.h"

#include <algorithm>

namespace velmorin {

const DecodedLine& LineCache::cut(int index) {
    const quint64 revision = m_tasks.revision();
    if (m_linesRevision != revision) {
        m_linesRevision = revision;
        m_lines.clear();
    }
    if (static_cast<std::size_t>(index) >= m_lines.size())
        m_lines.resize(static_cast<std::size_t>(std::max(m_tasks.count(), index + 1)));
    std::optional<DecodedLine>& decoded = m_lines[static_cast<std::size_t>(index)].line;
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
    // The pointer stays valid only until the next rebuild of m_labels.
    return it == m_labels.cend() ? nullptr : &*it;
}

std::optional<int> LineCache::label(int from, const QString& name, Which which) {
    // The answer is kept only with a line cut from the list as it is now: a list changed under
    // a message box has the asking line's label looked up afresh.
    Entry* entry = nullptr;
    // A stored answer is trusted only if the asking line was decoded under the current revision,
    // because a stale slot may belong to different text.
    if (m_linesRevision == m_tasks.revision() && from >= 0 &&
        static_cast<std::size_t>(from) < m_lines.size() &&
        m_lines[static_cast<std::size_t>(from)].line) {
        entry = &m_lines[static_cast<std::size_t>(from)];
        const int kept = which == Which::First ? entry->first : entry->last;
        if (kept != Entry::kUnknown)
            return kept == Entry::kNone ? std::nullopt : std::optional<int>(kept);
    }
    const auto* positions = findLabel(name);
    std::optional<int> target;
    if (positions)
        target = which == Which::First ? positions->first : positions->second;
    // A missing label is stored as kNone, so a later jump from the same line skips the search as
    // well.
    if (entry)
        (which == Which::First ? entry->first : entry->last) = target.value_or(Entry::kNone);
    return target;
}

std::optional<int> LineCache::firstLabel(int from, const QString& name) {
    return label(from, name, Which::First);
}

std::optional<int> LineCache::lastLabel(int from, const QString& name) {
    return label(from, name, Which::Last);
}

}  // namespace velmorin
