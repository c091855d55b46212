#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace velmorin {

inline const QString kKeepInitialValue = QStringLiteral("-51");

// The 16 keep rows. Empty until the first run sets them up; after that it always holds
// exactly 16 rows, each replaced in place by a write.
class KeepStore {
public:
    static constexpr int kRows = 16;

    // Empties the store and adds the 16 rows, each holding "-51".
    void reset();
    int rowCount() const { return m_ready ? kRows : 0; }

    // The row a keep-row field names: the field read as a number and rounded to a 16-bit whole
    // number. A number outside 0 to 15 (only in hand-edited lines) names no row.
    static std::optional<int> rowNumber(QStringView field);
    // The same, and nothing before the first run has set the rows up.
    std::optional<int> rowIndex(QStringView field) const;

    // The value of the row a field names; a row that does not exist reads as the empty text.
    QString value(QStringView field) const;
    const QString& valueAt(int index) const { return m_values.at(static_cast<std::size_t>(index)); }
    // The characters of a row's value (a surrogate pair is one), counted once per write: a
    // string that keeps growing is never counted again from its start.
    qsizetype characterCountAt(int index) const;
    // Replaces the row a field names, its label built from the field's own text: the last two
    // characters of "0" + field, then "段目" ("3.0" writes row 3 labelled ".0段目"). A row that
    // does not exist is not written, and neither is a field whose rounded number plus one
    // rounds to the same row ("1.5": the new row would be the one taken out again).
    void write(QStringView field, const QString& value);
    // What Cat writes: the row's string followed by TAIL, in double quotes, as
    // write(field, quotedString(stringContent(value) + tail)) would. The value grows in place,
    // so a string built by many appends costs in proportion to its length, not to its square.
    void appendString(QStringView field, QStringView tail);
    // The row write() replaces for FIELD; nothing where it writes none.
    std::optional<int> writtenRow(QStringView field) const;

    // A row as the keep window shows it: the 10-character label, then the value. By its index
    // (0 to 15), or by the field that names it; a row that does not exist is the empty text.
    QString rowTextAt(int index) const;
    QString rowTextOf(QStringView field) const;
    QStringList rows() const;

    // The label a row shows now: its own number until a write labels it with the field's text.
    const QString& labelAt(int index) const { return m_labels.at(static_cast<std::size_t>(index)); }
    static QString label(int index);
    static QString labelOf(QStringView field);

    quint64 revision() const { return m_revision; }
    // The UTF-16 units the 16 values hold together, kept up to date by every write.
    qint64 characters() const { return m_characters; }

private:
    std::array<QString, kRows> m_values;
    std::array<QString, kRows> m_labels;
    // Each value's characterCountAt, or kNotCounted until it is asked for.
    static constexpr qsizetype kNotCounted = -1;
    mutable std::array<qsizetype, kRows> m_counts{};
    bool m_ready = false;
    quint64 m_revision = 0;
    qint64 m_characters = 0;
};

}  // namespace velmorin
