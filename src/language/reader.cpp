/*
 * Cuts a task line into a DecodedLine: opcodeOf names the command, decode picks its decoder, and
 * each decoder cuts fields with FieldBetween at marker pairs or, for Cal and If*, with cutOperands
 * at the sign. Every field goes through DecodedLine::set, which builds an Operand and sets its
 * present bit, while cut and cutAtSign also set required bits that complete() checks later. Mov
 * and Bin first store the forms the line holds in marks and then cut only the fields of those
 * forms.
 */
#include "language/reader.h"

#include "language/fieldbetween.h"
#include "language/number.h"

namespace velmorin {

namespace {

using namespace marker;

// A field the command cannot do without.
template <typename Field>
void cut(DecodedLine& out, Field f, QStringView line, QStringView open, QStringView close) {
    // The required bit is set whether or not the markers are found, so a missing field leaves
    // complete() false and the line is passed over.
    out.required |= 1u << ordinal(f);
    out.set(ordinal(f), FieldBetween(line, open, close));
}

// A field that only one form of the command uses.
template <typename Field>
void cutFormField(DecodedLine& out, Field f, QStringView line, QStringView open,
                  QStringView close) {
    // Not marked required: a line in one form lacks the other forms' fields and can still be
    // complete.
    out.set(ordinal(f), FieldBetween(line, open, close));
}

// The operands cut at the sign of Cal or If*.
template <typename Field, std::size_t N>
void cutAtSign(DecodedLine& out, Field left, Field right, QStringView line,
               const std::array<char16_t, N>& signs) {
    OperandCut operands = cutOperands(line, signs);
    // The sign bits are read back through holds().
    out.marks = operands.signs;
    // Both sides are required even when the cut leaves one of them absent.
    out.required |= 1u << ordinal(left) | 1u << ordinal(right);
    out.set(ordinal(left), std::move(operands.left));
    out.set(ordinal(right), std::move(operands.right));
}

template <typename Mark>
constexpr unsigned bit(Mark m) {
    return 1u << ordinal(m);
}

// The commands whose only field stands between the first "[ " and " ]".
void decodeOnlyField(QStringView line, DecodedLine& out) {
    cut(out, OnlyField::Value, line, kOpen, kClose);
}

void decodeMov(QStringView line, DecodedLine& out) {
    cut(out, MovField::Target, line, kOpen, kClose);
    // Each form is tested on its own rather than as an alternative, so a line can get the fields
    // of several forms when their markers frame text.
    out.marks = movForms(line);
    if (out.holds(MovForm::FromVariable))
        cutFormField(out, MovField::Source, line, kMovSourceOpen, kMovSourceClose);
    if (out.holds(MovForm::FromNumber))
        cutFormField(out, MovField::Number, line, kMovNumberOpen, kMovValueClose);
    if (out.holds(MovForm::FromString))
        cutFormField(out, MovField::Literal, line, kMovStringOpen, kMovValueClose);
}

void decodeInc(QStringView line, DecodedLine& out) {
    cut(out, IncField::Name, line, kOpen, kClose);
    cut(out, IncField::Amount, line, kIncAmountOpen, kIncAmountClose);
}

void decodePsh(QStringView line, DecodedLine& out) {
    cut(out, PshField::Name, line, kOpen, kClose);
    cut(out, PshField::Row, line, kPshRowOpen, kPshRowClose);
}

void decodePop(QStringView line, DecodedLine& out) {
    cut(out, PopField::Row, line, kOpen, kClose);
    // The name ends at kReceiveClose, the same closing marker as the read form of Bin.
    cut(out, PopField::Name, line, kPopNameOpen, kReceiveClose);
}

void decodeSwp(QStringView line, DecodedLine& out) {
    cut(out, SwpField::First, line, kOpen, kClose);
    cut(out, SwpField::Second, line, kSwpSecondOpen, kSwpSecondClose);
}

void decodeCal(QStringView line, DecodedLine& out) {
    cutAtSign(out, CalField::Left, CalField::Right, line, kCalcSigns);
    cut(out, CalField::Result, line, kCalResultOpen, kCalResultClose);
}

void decodePos(QStringView line, DecodedLine& out) {
    // The comma is the shared boundary: X runs from the opening marker to it, Y from it to the
    // closing marker.
    cut(out, PosField::X, line, kOpen, kComma);
    cut(out, PosField::Y, line, kComma, kClose);
}

void decodeIf(QStringView line, DecodedLine& out) {
    cutAtSign(out, IfField::Left, IfField::Right, line, kCompareSigns);
    cut(out, IfField::Label, line, kIfLabelOpen, kIfLabelClose);
}

void decodeCat(QStringView line, DecodedLine& out) {
    cut(out, CatField::Row, line, kOpen, kClose);
    cut(out, CatField::Text, line, kCatTextOpen, kCatTextClose);
}

void decodeLr(QStringView line, DecodedLine& out) {
    cut(out, LrField::Row, line, kOpen, kClose);
    cut(out, LrField::Side, line, kLrSideOpen, kLrSideClose);
    cut(out, LrField::Count, line, kLrCountOpen, kLrCountClose);
}

void decodeLen(QStringView line, DecodedLine& out) {
    cut(out, LenField::Row, line, kOpen, kClose);
    cut(out, LenField::Name, line, kLenNameOpen, kLenNameClose);
}

void decodeBin(QStringView line, DecodedLine& out) {
    cut(out, BinField::Row, line, kOpen, kClose);
    cut(out, BinField::Position, line, kBinPositionOpen, kBinPositionClose);
    out.marks = binForms(line);
    if (out.holds(BinForm::Read))
        cutFormField(out, BinField::ReadName, line, kBinNameOpen, kReceiveClose);
    if (out.holds(BinForm::Write))
        cutFormField(out, BinField::WriteName, line, kBinNameOpen, kBinWriteClose);
}

// A switch rather than a table: the compiler names any command left without a decoder.
void decode(Opcode opcode, QStringView line, DecodedLine& out) {
    switch (opcode) {
        case Opcode::Var:
        case Opcode::Abs:
        case Opcode::Neg:
        case Opcode::Clk:
        case Opcode::Jmp:
        case Opcode::Wai:
        case Opcode::Tim:
        case Opcode::Dat:
        case Opcode::SV:
        case Opcode::Och:
        case Opcode::Ost:
        case Opcode::Osp:
        case Opcode::Cls:
            return decodeOnlyField(line, out);
        case Opcode::Mov:
            return decodeMov(line, out);
        case Opcode::Inc:
            return decodeInc(line, out);
        case Opcode::Psh:
            return decodePsh(line, out);
        case Opcode::Pop:
            return decodePop(line, out);
        case Opcode::Swp:
            return decodeSwp(line, out);
        case Opcode::Cal:
            return decodeCal(line, out);
        case Opcode::Pos:
            return decodePos(line, out);
        case Opcode::If:
            return decodeIf(line, out);
        case Opcode::Cat:
            return decodeCat(line, out);
        case Opcode::Lr:
            return decodeLr(line, out);
        case Opcode::Len:
            return decodeLen(line, out);
        case Opcode::Bin:
            return decodeBin(line, out);
        // Jmp and If* compare whole lines with a label line; the others have no field.
        case Opcode::Lbl:
        case Opcode::Dst:
        case Opcode::Sht:
        case Opcode::Fin:
            // These leave present and required at zero, so complete() is true for them.
            return;
    }
}

}  // namespace

// Members initialise in declaration order, text first, so key, number and value are built from the
// stored text; reordering the members in the struct would let them see an empty string.
Operand::Operand(QString fieldText)
    : text(std::move(fieldText)), key(text), number(readNumber(text)), value(text, number) {}

void DecodedLine::set(std::size_t i, std::optional<QString> text) {
    // An absent field changes nothing: the Operand stays default and its present bit stays clear.
    if (!text)
        return;
    // i must be below kMaxFields; the largest field enums, MovField and BinField, have four
    // members, matching the array.
    fields[i] = Operand(std::move(*text));
    present |= 1u << i;
}

DecodedLine readLine(QStringView line) {
    DecodedLine out;
    // For a comment, an empty line or unknown text, opcode stays empty and the result has no
    // fields, marks or required bits.
    out.opcode = opcodeOf(line);
    if (out.opcode)
        decode(*out.opcode, line, out);
    return out;
}

unsigned movForms(QStringView line) {
    unsigned forms = 0;
    // Each test stands alone, so one line can yield several form bits.
    if (line.contains(kMovSourceForm))
        forms |= bit(MovForm::FromVariable);
    if (line.contains(kMovNumberForm))
        forms |= bit(MovForm::FromNumber);
    if (line.contains(kMovStringForm))
        forms |= bit(MovForm::FromString);
    return forms;
}

unsigned binForms(QStringView line) {
    unsigned forms = 0;
    if (line.contains(kBinReadForm))
        forms |= bit(BinForm::Read);
    if (line.contains(kBinWriteForm))
        forms |= bit(BinForm::Write);
    return forms;
}

std::optional<QStringView> labelOf(QStringView line) {
    if (!line.startsWith(kLabelPrefix))
        return std::nullopt;
    // The result views the caller's line and is valid only while that text lives.
    return line.sliced(kLabelPrefix.size());
}

}  // namespace velmorin
