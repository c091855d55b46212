#include "engine/executors.h"
#include "engine/messages.h"
#include "language/fieldbetween.h"
#include "language/number.h"

namespace velmorin {

namespace {

enum Field { Left = 0, Right = 1, Label = 2 };
// clang-format off
enum Sign : unsigned {
    Equal = 1, NotEqual = 2, LessEqual = 4, Less = 8, GreaterEqual = 16, Greater = 32,
};
// clang-format on

bool conditionHolds(unsigned signs, const QString& left, const QString& right) {
    if ((signs & Equal) && left == right)
        return true;
    if ((signs & NotEqual) && left != right)
        return true;
    // The ordering comparisons never hold with a string value on either side.
    if (startsWithQuote(left) || startsWithQuote(right))
        return false;
    const double l = readNumber(left);
    const double r = readNumber(right);
    return ((signs & LessEqual) && l <= r) || ((signs & Less) && l < r) ||
           ((signs & GreaterEqual) && l >= r) || ((signs & Greater) && l > r);
}

}  // namespace

void decodeIf(QStringView line, DecodedLine& out) {
    OperandCut cut = cutOperands(line, kCompareSigns);
    out.flags = cut.signs;
    out.set(Left, std::move(cut.left));
    out.set(Right, std::move(cut.right));
    out.set(Label, FieldBetween(line, marker::kIfLabelOpen, marker::kIfLabelClose));
}

void Run_Lbl(int&, RunContext&) {}

void Run_Jmp(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(0))
        return;
    if (const auto target = ctx.lines.firstLabel(line.field[0].text))
        CurrentLine = *target;
    else
        ctx.ui.message(msg::kJumpMissing);
}

void Run_If(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b111))
        return;
    const Operand& right = line.field[Right];
    const QString leftValue = ctx.Var_Get(line.field[Left]);
    // A number or a string literal stands for itself; an empty operand (hand-edited lines
    // only) is the empty text; anything else names a variable.
    const bool literal =
        right.text.isEmpty() || startsWithDigit(right.text) || startsWithQuote(right.text);
    const QString rightValue = literal ? right.text : ctx.Var_Get(right);
    if (!conditionHolds(line.flags, leftValue, rightValue))
        return;
    // The last label line wins, unlike Jmp; no label means no jump and no message.
    if (const auto target = ctx.lines.lastLabel(line.field[Label].text))
        CurrentLine = *target;
}

}  // namespace velmorin
