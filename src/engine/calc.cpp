#include "engine/executors.h"
#include "engine/messages.h"
#include "language/fieldbetween.h"
#include "language/number.h"

#include <cmath>

namespace velmorin {

namespace {

enum Field { Left = 0, Right = 1, Result = 2 };
enum Sign : unsigned { Plus = 1, Minus = 2, Times = 4, Divide = 8, Remainder = 16 };

// The remainder of the operands rounded to 32-bit whole numbers, with the sign of the left
// one; nothing when either is out of that range or the right one rounds to 0.
std::optional<double> remainder32(double left, double right) {
    const auto l = roundToInt32(left);
    const auto r = roundToInt32(right);
    if (!l || !r || *r == 0)
        return std::nullopt;
    if (*r == -1)  // INT_MIN % -1 overflows; every remainder by -1 is 0
        return 0.0;
    return static_cast<double>(*l % *r);
}

}  // namespace

void decodeCal(QStringView line, DecodedLine& out) {
    OperandCut cut = cutOperands(line, kCalcSigns);
    out.flags = cut.signs;
    out.set(Left, std::move(cut.left));
    out.set(Right, std::move(cut.right));
    out.set(Result, FieldBetween(line, marker::kCalResultOpen, marker::kCalResultClose));
}

void Run_Cal(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b111))
        return;
    const QString leftValue = ctx.ResolveOperand(line.field[Left]);
    const QString rightValue = ctx.ResolveOperand(line.field[Right]);
    if (isStringValue(leftValue) || isStringValue(rightValue)) {
        ctx.ui.message(msg::kCalcString);
        return;
    }
    const double l = readNumber(leftValue);
    const double r = readNumber(rightValue);
    const Operand& result = line.field[Result];
    // A composed line holds one sign; a hand-edited one may hold more, and each then runs.
    if (line.flags & Plus)
        ctx.Var_Set(result, numberText(l + r));
    if (line.flags & Minus)
        ctx.Var_Set(result, numberText(l - r));
    if (line.flags & Times)
        ctx.Var_Set(result, numberText(l * r));
    if ((line.flags & Divide) && r != 0)
        ctx.Var_Set(result, numberText(std::trunc(l / r)));
    if ((line.flags & Remainder) && r != 0) {
        if (const auto rest = remainder32(l, r))
            ctx.Var_Set(result, numberText(*rest));
    }
}

}  // namespace velmorin
