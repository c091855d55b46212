#pragma once

#include "language/number.h"

#include <QString>

#include <cmath>

namespace velmorin {

// A value of the task language. Every value is a text; a loop, though, mostly computes with
// numbers, so a computed whole number is kept as the number and written out as its text only
// when someone reads the text, and a text is read as a number only once. Both ways give exactly
// what the text alone would: the text is always numberText of the number kept, and the number
// always readNumber of the text.
class Value {
public:
    // The empty text.
    Value() = default;
    explicit Value(QString text) : m_text(std::move(text)), m_state(kHasText) {}
    // A text whose reading as a number is already known; such a value is complete and never
    // changes again, so it may be shared.
    Value(QString text, double reading)
        : m_text(std::move(text)),
          m_number(reading),
          m_state(kHasText | kHasNumber | kStringKnown | (isStringValue(m_text) ? kString : 0)) {}
    // The value an executor stores for a computed number: the text numberText writes for it.
    static Value ofNumber(double number) {
        Value value;
        value.setNumber(number);
        return value;
    }

    const QString& text() const {
        if (!(m_state & kHasText)) {
            m_text = numberText(m_number);
            m_state |= kHasText;
        }
        return m_text;
    }
    double number() const {
        if (!(m_state & kHasNumber)) {
            m_number = readNumber(m_text);
            m_state |= kHasNumber;
        }
        return m_number;
    }
    // A value that holds a double quote anywhere is a string value; a number never does.
    bool isString() const {
        if (!(m_state & kStringKnown)) {
            if (isStringValue(m_text))
                m_state |= kString;
            m_state |= kStringKnown;
        }
        return m_state & kString;
    }
    // The characters the value holds now: its text, or none for a number whose text is not
    // written yet (whole numbers, whose text is short).
    qsizetype heldLength() const { return (m_state & kHasText) ? m_text.size() : 0; }
    // A number's text is empty until it is written, and never starts with a quote.
    bool startsWithQuote() const { return velmorin::startsWithQuote(m_text); }

    void setText(QString text) {
        m_text = std::move(text);
        m_state = kHasText;
    }
    void setNumber(double number) {
        // Whole numbers below 1E15 are written in plain decimal and read back exactly, so
        // they can wait for their text; any other number is rounded by its text at once.
        if (std::fabs(number) < 1e15 && number == std::trunc(number)) {
            m_text = QString();
            m_number = number == 0 ? 0.0 : number;  // "0" reads as +0
            m_state = kHasNumber | kStringKnown;
        } else {
            setText(numberText(number));
        }
    }

private:
    enum : quint8 {
        kHasText = 1,
        kHasNumber = 2,
        kStringKnown = 4,
        kString = 8,
    };

    mutable QString m_text;
    mutable double m_number = 0;
    mutable quint8 m_state = kHasText;
};

}  // namespace velmorin
