#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

#include <cmath>

namespace velmorin {

namespace {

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

void Run_Cal(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Value& leftValue = ctx.ResolveValue(line[CalField::Left]);
    const Value& rightValue = ctx.ResolveValue(line[CalField::Right]);
    if (leftValue.isString() || rightValue.isString()) {
        ctx.ui.message(msg::kCalcString);
        return;
    }
    const double l = leftValue.number();
    const double r = rightValue.number();
    const Operand& result = line[CalField::Result];
    // A composed line holds one sign; a hand-edited one may hold more, and each then runs.
    if (line.holds(CalcSign::Plus))
        ctx.Var_SetNumber(result, l + r);
    if (line.holds(CalcSign::Minus))
        ctx.Var_SetNumber(result, l - r);
    if (line.holds(CalcSign::Times))
        ctx.Var_SetNumber(result, l * r);
    if (line.holds(CalcSign::Divide) && r != 0)
        ctx.Var_SetNumber(result, std::trunc(l / r));
    if (line.holds(CalcSign::Remainder) && r != 0) {
        if (const auto rest = remainder32(l, r))
            ctx.Var_SetNumber(result, *rest);
    }
}

}  // namespace velmorin
