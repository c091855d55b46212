#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How values, which are all texts, become numbers and back. No locale is ever consulted:
// "." is the decimal separator everywhere.
namespace velmorin {

// What a text reads as: its leading number, and whether that number took the whole text.
struct NumberReading {
    double value = 0;
    // False when anything but blanks follows the number, and for a text without one: the
    // engine then computes with a number the text does not plainly say.
    bool whole = false;
};

// Reads the leading number of a text. Blanks, tabs and line feeds are ignored wherever they
// stand; an optional sign, digits with at most one ".", an optional exponent ("E" or "D", either
// case, optional sign, digits). "&H" starts a hexadecimal whole number instead; "&h" starts no
// number. Whatever cannot continue the number ends it; a text without a number reads as 0.
//
// Numbers beyond the range of doubles saturate at the largest finite double (with the sign),
// so no value a command reads or computes is ever infinite or not-a-number.
NumberReading readNumberField(QStringView text);

inline double readNumber(QStringView text) {
    return readNumberField(text).value;
}

// The canonical text of a computed number: whole numbers below 1E15 in plain decimal, others
// with at most 15 significant digits, in exponent form ("1E+15", "1.5E-07") from 1E15 up and
// below 0.0001. Zero (also negative zero) is "0".
QString numberText(double value);

// Nearest whole number, halves to the even neighbour; nothing when out of range.
std::optional<qint16> roundToInt16(double value);
std::optional<qint32> roundToInt32(double value);

inline bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

inline bool startsWithQuote(QStringView value) {
    return !value.isEmpty() && value.front() == u'"';
}

// A value that holds a double quote anywhere is a string value. Nearly every one starts with
// it, so a long string is not searched.
inline bool isStringValue(QStringView value) {
    return startsWithQuote(value) || value.contains(u'"');
}

inline bool startsWithDigit(QStringView text) {
    return !text.isEmpty() && isDigit(text.front());
}

// A string value: the text between two double quotes.
inline QString quotedString(QStringView text) {
    QString value;
    value.reserve(text.size() + 2);
    value.append(u'"').append(text).append(u'"');
    return value;
}

// Whether a surrogate pair starts at position i: one character outside the Basic Multilingual
// Plane, which a string command must count once and never cut in half.
inline bool startsSurrogatePair(QStringView text, qsizetype i) {
    return i >= 0 && i + 1 < text.size() && text[i].isHighSurrogate() &&
           text[i + 1].isLowSurrogate();
}

// Lengths and counts are in characters, not UTF-16 units: a surrogate pair counts once and is
// never cut in half.
inline qsizetype characterCount(QStringView s) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < s.size(); i += startsSurrogatePair(s, i) ? 2 : 1)
        ++count;
    return count;
}

// The UTF-16 position just after the first `characters` characters of s.
inline qsizetype positionAfter(QStringView s, qsizetype characters) {
    qsizetype i = 0;
    for (; characters > 0 && i < s.size(); --characters)
        i += startsSurrogatePair(s, i) ? 2 : 1;
    return i;
}

// The string inside a value: without its first and last characters (the double quotes).
inline QStringView stringContent(QStringView value) {
    const qsizetype first = startsSurrogatePair(value, 0) ? 2 : 1;
    const qsizetype last = startsSurrogatePair(value, value.size() - 2) ? 2 : 1;
    if (value.size() < first + last)
        return {};
    return value.sliced(first, value.size() - first - last);
}

}  // namespace velmorin
