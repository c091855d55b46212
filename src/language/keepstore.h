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
    QString valueAt(int index) const { return m_values.at(static_cast<std::size_t>(index)); }
    // Replaces the value of the row a field names; a row that does not exist is not written.
    void write(QStringView field, const QString& value);
    // Replaces the value of a row that exists (0 to 15, once set up).
    void writeAt(int index, const QString& value);

    // A row as the keep window shows it: the 10-character label, then the value. By its index
    // (0 to 15), or by the field that names it; a row that does not exist is the empty text.
    QString rowTextAt(int index) const;
    QString rowTextOf(QStringView field) const;
    QStringList rows() const;

    static QString label(int index);

    quint64 revision() const { return m_revision; }
    // The characters the 16 values hold together, kept up to date by every write.
    qint64 characters() const { return m_characters; }

private:
    std::array<QString, kRows> m_values;
    bool m_ready = false;
    quint64 m_revision = 0;
    qint64 m_characters = 0;
};

}  // namespace velmorin
