#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

#include <algorithm>
#include <limits>

namespace velmorin {

void Run_Wai(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString value = ctx.ResolveOperand(line[OnlyField::Value]);
    if (isStringValue(value)) {
        ctx.ui.message(msg::kWaitString);
        return;
    }
    // Held among the finite numbers, as every number a line reads: the largest one, slowed down,
    // would be infinite.
    constexpr double kLargest = std::numeric_limits<double>::max();
    ctx.Wait_Ms(std::clamp(readNumber(value) / ctx.speed, -kLargest, kLargest));
}

void Run_Tim(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString time = ctx.machine.clockTime();  // hh:mm:ss
    ctx.Var_Set(line[OnlyField::Value], time.mid(0, 2) + time.mid(3, 2) + time.mid(6, 2));
}

void Run_Dat(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString date = ctx.machine.clockDate();  // yyyy/mm/dd
    ctx.Var_Set(line[OnlyField::Value], date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2));
}

}  // namespace velmorin
