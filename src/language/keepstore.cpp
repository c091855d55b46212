#include "language/keepstore.h"

#include "language/number.h"
#include "language/variabletable.h"

namespace velmorin {

void KeepStore::reset() {
    m_values.fill(kKeepInitialValue);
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
    ++m_revision;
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
