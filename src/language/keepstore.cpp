#include "language/keepstore.h"

#include "language/number.h"
#include "language/variabletable.h"

namespace velmorin {

void KeepStore::reset() {
    m_values.fill(kKeepInitialValue);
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

void KeepStore::write(QStringView field, const QString& value) {
    if (const std::optional<int> index = rowIndex(field))
        writeAt(*index, value);
}

void KeepStore::writeAt(int index, const QString& value) {
    QString& row = m_values.at(static_cast<std::size_t>(index));
    m_characters += value.size() - row.size();
    row = value;
    ++m_revision;
}

QString KeepStore::label(int index) {
    QString text = QStringLiteral("%1段目").arg(index, 2, 10, QChar(u'0'));
    return text.leftJustified(kLabelWidth, u' ');
}

QString KeepStore::rowTextAt(int index) const {
    return label(index) + m_values.at(static_cast<std::size_t>(index));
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
