#include "language/keepstore.h"

#include "language/number.h"
#include "language/variabletable.h"

#include <algorithm>

namespace velmorin {

void KeepStore::reset() {
    m_values.fill(kKeepInitialValue);
    m_counts.fill(kNotCounted);
    for (int i = 0; i < kRows; ++i)
        m_labels[static_cast<std::size_t>(i)] = label(i);
    m_characters = qint64{kRows} * kKeepInitialValue.size();
    m_ready = true;
    ++m_revision;
}

std::optional<int> KeepStore::rowNumber(QStringView field) {
    const std::optional<qint16> index = roundToInt16(readNumber(field));
    if (!index || *index < 0 || *index >= kRows)
        return std::nullopt;
    return *index;
}

std::optional<int> KeepStore::rowIndex(QStringView field) const {
    return m_ready ? rowNumber(field) : std::nullopt;
}

QString KeepStore::value(QStringView field) const {
    const std::optional<int> index = rowIndex(field);
    return index ? m_values[static_cast<std::size_t>(*index)] : QString();
}

std::optional<int> KeepStore::writtenRow(QStringView field) const {
    // A write inserts the new row at the field's number, rounded, and then removes the row at
    // that number plus one, rounded: the old row, one place down. Halves round to the even
    // neighbour, so for 1.5 both are row 2 and the row written is the row removed; for 2.5 the
    // removal would take row 3 instead and move the rows between, so the row is replaced.
    const std::optional<int> index = rowIndex(field);
    if (!index || roundToInt16(readNumber(field) + 1) == *index)
        return std::nullopt;
    return index;
}

void KeepStore::write(QStringView field, const QString& value) {
    const std::optional<int> index = writtenRow(field);
    if (!index)
        return;
    const auto at = static_cast<std::size_t>(*index);
    m_labels[at] = labelOf(field);
    m_characters += value.size() - m_values[at].size();
    m_values[at] = value;
    m_counts[at] = kNotCounted;
    ++m_revision;
}

void KeepStore::appendString(QStringView field, QStringView tail) {
    const std::optional<int> index = writtenRow(field);
    if (!index)
        return;
    const auto at = static_cast<std::size_t>(*index);
    QString& value = m_values[at];
    const qsizetype before = value.size();
    const QStringView content = stringContent(value);
    qsizetype& count = m_counts[at];
    if (count != kNotCounted) {
        // The quotes are one character each, and so are the first and last characters the
        // content goes without; a lone high surrogate at the content's end pairs with a low
        // one at the tail's start.
        const bool joins = !content.isEmpty() && content.back().isHighSurrogate() &&
                           !tail.isEmpty() && tail.front().isLowSurrogate();
        count = 2 + std::max<qsizetype>(count - 2, 0) + characterCount(tail) - (joins ? 1 : 0);
    }
    if (startsWithQuote(value) && content.size() == value.size() - 2) {
        // Only the closing quote goes; a value no other holds keeps its buffer, which grows
        // by doubling.
        value.chop(1);
        value.append(tail).append(u'"');
    } else {
        // A first or last character other than one quote: the value is built anew once, and
        // from then on it starts and ends with one.
        QString built;
        built.reserve(content.size() + tail.size() + 2);
        built.append(u'"').append(content).append(tail).append(u'"');
        value = std::move(built);
    }
    m_labels[at] = labelOf(field);
    m_characters += value.size() - before;
    ++m_revision;
}

qsizetype KeepStore::characterCountAt(int index) const {
    const auto at = static_cast<std::size_t>(index);
    if (m_counts.at(at) == kNotCounted)
        m_counts[at] = characterCount(m_values[at]);
    return m_counts[at];
}

QString KeepStore::label(int index) {
    QString text = QStringLiteral("%1段目").arg(index, 2, 10, QChar(u'0'));
    return text.leftJustified(kLabelWidth, u' ');
}

QString KeepStore::labelOf(QStringView field) {
    const QString number = u'0' + field.toString();
    QString text = number.sliced(positionAfter(number, characterCount(number) - 2));
    text.append(QStringLiteral(u"段目"));
    return text.append(QString(kLabelWidth - characterCount(text), u' '));
}

QString KeepStore::rowTextAt(int index) const {
    return m_labels.at(static_cast<std::size_t>(index)) +
           m_values.at(static_cast<std::size_t>(index));
}

QString KeepStore::rowTextOf(QStringView field) const {
    const std::optional<int> index = rowIndex(field);
    return index ? rowTextAt(*index) : QString();
}

QStringList KeepStore::rows() const {
    QStringList list;
    for (int i = 0; i < rowCount(); ++i)
        list.append(rowTextAt(i));
    return list;
}

}  // namespace velmorin
