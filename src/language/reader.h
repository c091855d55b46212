#pragma once

#include "language/commands.h"
#include "language/lineformat.h"
#include "language/variabletable.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The reader of task lines: it tells a line's command and cuts its fields at the markers the
// writers put around them. The run engine and the checker both see lines only through it.
namespace velmorin {

// The fields of each command, in the order the reader cuts them.
enum class OnlyField : quint8 { Value };  // Var Abs Neg Clk Jmp Wai Tim Dat SV* Och Ost Osp Cls
enum class MovField : quint8 { Target, Source, Number, Literal };
enum class IncField : quint8 { Name, Amount };
enum class PshField : quint8 { Name, Row };
enum class PopField : quint8 { Row, Name };
enum class SwpField : quint8 { First, Second };
enum class CalField : quint8 { Left, Right, Result };
enum class PosField : quint8 { X, Y };
enum class IfField : quint8 { Left, Right, Label };
enum class CatField : quint8 { Row, Text };
enum class LrField : quint8 { Row, Side, Count };
enum class LenField : quint8 { Row, Name };
enum class BinField : quint8 { Row, Position, ReadName, WriteName };

// The forms of Mov and Bin; each is tested on its own, as a string literal may hold another's
// text.
enum class MovForm : quint8 { FromVariable, FromNumber, FromString };
enum class BinForm : quint8 { Read, Write };

// One field of a task line, with what the executors derive from it computed once: the
// variable key it names, the number it reads as, the value it is when it stands for itself,
// and (once a run has looked) where its variable is in the table.
struct Operand {
    Operand() = default;
    explicit Operand(QString fieldText);

    QString text;
    VarKey key;
    double number = 0;
    Value value;
    mutable VarSlot slot;
};

// Whether an operand field stands for itself rather than naming a variable: a leading digit
// makes it a number used as written, and the empty field (only in hand-edited lines) is the
// empty text, which reads as 0.
inline bool standsForItself(QStringView field) {
    return field.isEmpty() || startsWithDigit(field);
}

// The right operand of If* stands for itself in one more case: a string literal, compared with
// its quotes.
inline bool comparandStandsForItself(QStringView field) {
    return standsForItself(field) || startsWithQuote(field);
}

// A task line cut into its fields.
struct DecodedLine {
    static constexpr int kMaxFields = 4;

    std::optional<Opcode> opcode;
    unsigned present = 0;   // bit i: field i was found in the line
    unsigned required = 0;  // bit i: without field i the line does nothing
    unsigned marks = 0;     // bit i: sign or form i occurs in the line
    std::array<Operand, kMaxFields> fields;

    template <typename Field>
    bool has(Field f) const {
        return (present >> ordinal(f)) & 1u;
    }
    // Every field the command needs was found; otherwise the line is passed over. The fields
    // of the forms of Mov and Bin are needed only by their own form.
    bool complete() const { return (present & required) == required; }
    template <typename Field>
    const Operand& operator[](Field f) const {
        return fields[ordinal(f)];
    }
    // A sign (Cal, If*) or a form (Mov, Bin) that the line holds.
    template <typename Mark>
    bool holds(Mark m) const {
        return (marks >> ordinal(m)) & 1u;
    }

    void set(std::size_t i, std::optional<QString> text);
};

// Reads a task line: its command (none for a comment, an empty line or any other text) and
// every field its markers frame. A field whose markers are missing or out of order is absent.
DecodedLine readLine(QStringView line);

// The forms a Mov or Bin line holds, as bits of MovForm or BinForm.
unsigned movForms(QStringView line);
unsigned binForms(QStringView line);

// The label a label line defines ("Lbl：*" + name), or nothing for any other line.
std::optional<QStringView> labelOf(QStringView line);

}  // namespace velmorin
