/*
 * Converts between the text values of the task language and doubles. readNumberField walks a text
 * through a Cursor that hides blanks, tabs and line feeds. It gathers sign, digits, point and
 * exponent into ASCII text for std::from_chars via convert, or reads an "&H" run with readHex.
 * numberText goes the other way with std::to_chars, rounding to 15 significant digits before it
 * picks plain or exponent form. Results are clamped by saturate or by the range hint, so neither
 * direction yields an infinity or NaN. The two rounding helpers turn a double into a bounded
 * integer or nothing.
 */
#include "language/number.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace velmorin {

namespace {

bool isIgnorable(QChar c) {
    // Carriage returns are not in the set, so a CR ends a number and makes the reading not whole.
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Gives 0 to 15 for a hex digit and -1 for anything else, including the null QChar that
// Cursor::peek returns at the end, which is what stops readHex.
int hexDigit(QChar c) {
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// NaN becomes 0 and an infinity becomes DBL_MAX with its sign; finite values pass unchanged.
double saturate(double value) {
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0 ? DBL_MAX : -DBL_MAX;
    return value;
}

// Walks a text, stepping over the characters the number reading ignores.
class Cursor {
public:
    // Skipping here as well as in next() means peek never sees a blank, so "1 2 . 5" reads like
    // "12.5".
    explicit Cursor(QStringView text) : m_text(text) { skip(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    void next() {
        ++m_pos;
        skip();
    }

private:
    void skip() {
        while (m_pos < m_text.size() && isIgnorable(m_text[m_pos]))
            ++m_pos;
    }
    QStringView m_text;
    qsizetype m_pos = 0;
};

double readHex(Cursor& cursor) {
    double value = 0;
    // No overflow check in the loop: a hex run too long for a double becomes infinity, which
    // saturate turns into DBL_MAX. Example: "&HFF" gives 15*16+15 = 255.
    for (int d; (d = hexDigit(cursor.peek())) >= 0; cursor.next())
        value = value * 16 + d;
    return saturate(value);
}

// Converts the cleaned-up decimal text ("-123.45e-6") with correct rounding.
double convert(const char* first, const char* last, bool negative, long long exponentHint) {
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    (void)end;
    // The hint is the decimal position of the first significant digit, so a positive hint means
    // overflow and any other means underflow: "1e400" gives 1+400 = 401 and DBL_MAX, "0.001e-400"
    // gives -400-2 = -402 and zero.
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the magnitude says which way it went.
        value = exponentHint > 0 ? DBL_MAX : 0.0;
        return negative ? -value : value;
    }
    return saturate(value);
}

}  // namespace

NumberReading readNumberField(QStringView text) {
    Cursor cursor(text);
    if (cursor.peek() == u'&') {
        Cursor afterAmp = cursor;
        afterAmp.next();
        // Only a capital H: "&h" is no number prefix of the task language and reads as 0.
        if (afterAmp.peek() != u'H')
            return {};
        afterAmp.next();
        // Taken before readHex moves the cursor; "&H" with no digit reads as 0 and is never whole.
        const bool anyDigit = hexDigit(afterAmp.peek()) >= 0;
        const double value = readHex(afterAmp);
        // Whole needs a digit and nothing but blanks after the run: "&H1G" reads 1, not whole.
        return {.value = value, .whole = anyDigit && afterAmp.atEnd()};
    }

    // Gather the number into plain ASCII for from_chars; short numbers stay on the stack.
    std::string digits;
    digits.reserve(32);
    bool negative = false;
    // Only "-" is copied into the text below, because std::from_chars rejects a leading plus.
    if (cursor.peek() == u'+' || cursor.peek() == u'-') {
        negative = cursor.peek() == u'-';
        cursor.next();
    }
    if (negative)
        digits.push_back('-');

    long long integerDigits = 0;  // significant digits before the point, for the range hint
    bool seenNonZero = false;
    bool anyDigit = false;
    bool seenPoint = false;
    // Zeros between the point and the first significant digit: "000.0012" gives integerDigits 0
    // and leadingFractionZeros 2.
    long long leadingFractionZeros = 0;
    for (;; cursor.next()) {
        const QChar c = cursor.peek();
        if (isDigit(c)) {
            anyDigit = true;
            if (c != u'0')
                seenNonZero = true;
            if (!seenPoint && seenNonZero)
                ++integerDigits;
            if (seenPoint && !seenNonZero)
                ++leadingFractionZeros;
            digits.push_back(static_cast<char>(c.unicode()));
        } else if (c == u'.' && !seenPoint) {
            // A second point ends the number: "1.2.3" reads 1.2 and is not whole.
            seenPoint = true;
            digits.push_back('.');
        } else {
            break;
        }
    }
    // A text with no digit, such as "-" or ".", reads as 0 and not whole.
    if (!anyDigit)
        return {};

    long long exponent = 0;
    const QChar e = cursor.peek();
    // D is accepted but always written as "e", the only exponent letter from_chars knows.
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        Cursor afterE = cursor;
        afterE.next();
        bool expNegative = false;
        if (afterE.peek() == u'+' || afterE.peek() == u'-') {
            expNegative = afterE.peek() == u'-';
            afterE.next();
        }
        // With no digit after the letter and sign the exponent is not taken and the cursor stays
        // on the letter, so "12E" reads 12 but is not whole.
        if (isDigit(afterE.peek())) {
            // Anything past nine significant digits is far outside the double range either
            // way, so the exponent is capped there.
            for (; isDigit(afterE.peek()); afterE.next()) {
                if (exponent < 100000000)
                    exponent = exponent * 10 + (afterE.peek().unicode() - u'0');
            }
            if (expNegative)
                exponent = -exponent;
            digits.push_back('e');
            digits += std::to_string(exponent);
            cursor = afterE;
        }
    }
    // Trailing blanks were already skipped by the cursor, so "12  " is whole.
    const bool whole = cursor.atEnd();
    // All-zero numbers return +0.0 here, so "-0" never becomes negative zero.
    if (!seenNonZero)
        return {.value = 0.0, .whole = whole};
    // "123e306" gives 3+306 = 309, the overflow side; "0.05e-330" gives -330-1 = -331, the
    // underflow side.
    const long long magnitudeHint =
        integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
    return {.value = convert(digits.data(), digits.data() + digits.size(), negative, magnitudeHint),
            .whole = whole};
}

QString numberText(double value) {
    value = saturate(value);
    if (value == 0)
        return QStringLiteral("0");

    // The common case: whole numbers below 1E15 in plain decimal.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));

    // Round to 15 significant digits first; the exponent after rounding picks the form.
    std::array<char, 40> buffer{};
    // Precision 14 in scientific form gives one digit, a point, 14 digits and an exponent, already
    // rounded: 1234.5678 gives "1.23456780000000e+03".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, 14);
    const std::string_view text(buffer.data(), result.ptr - buffer.data());
    const bool negative = text.front() == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    const std::size_t ePos = body.find('e');
    std::string mantissa;  // the 15 digits without the point
    mantissa.push_back(body[0]);
    // Skips the point at index 1; the loop below then trims "123456780000000" to "12345678".
    mantissa.append(body.substr(2, ePos - 2));
    const int exponent = std::stoi(std::string(body.substr(ePos + 1)));
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    std::string out;
    if (negative)
        out.push_back('-');
    // The form is picked after rounding: 999999999999999.9 rounds to "1.00000000000000e+15",
    // exponent 15, and prints "1E+15".
    if (exponent >= 15 || exponent < -4) {
        out.push_back(mantissa[0]);
        if (mantissa.size() > 1) {
            out.push_back('.');
            out.append(mantissa, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const std::string digits = std::to_string(std::abs(exponent));
        // At least two exponent digits, as in "1.5E-07"; "E+308" keeps three.
        if (digits.size() < 2)
            out.push_back('0');
        out += digits;
    } else if (exponent < 0) {
        // Exponents -1 to -4: 0.00012 has mantissa "12" and exponent -4, giving "0." plus three
        // zeros plus "12".
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += mantissa;
    } else {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        // When trimming left fewer digits than the integer part needs, zeros fill it:
        // 99999999999999.99 rounds to mantissa "1", exponent 14, and prints 1 followed by 14
        // zeros.
        if (mantissa.size() <= integerDigits) {
            out += mantissa;
            out.append(integerDigits - mantissa.size(), '0');
        } else {
            // The point goes after exponent+1 digits: mantissa "12345678" with exponent 3 gives
            // "1234.5678".
            out.append(mantissa, 0, integerDigits);
            out.push_back('.');
            out.append(mantissa, integerDigits);
        }
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

std::optional<qint16> roundToInt16(double value) {
    // std::nearbyint rounds in the current floating-point mode, halves to even under the default,
    // so 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // The negated test also rejects NaN, since every comparison with it is false; 32767.5 rounds
    // to 32768 and gives nothing.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

std::optional<qint32> roundToInt32(double value) {
    const double rounded = std::nearbyint(value);
    // Both bounds are exact doubles, so the cast below is always in range.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

}  // namespace velmorin
