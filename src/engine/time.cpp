#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

namespace velmorin {

void Run_Wai(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(0))
        return;
    const QString value = ctx.ResolveOperand(line.field[0]);
    if (isStringValue(value)) {
        ctx.ui.message(msg::kWaitString);
        return;
    }
    ctx.Wait_Ms(readNumber(value));
}

void Run_Tim(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(0))
        return;
    const QString time = ctx.desktop.clockTime();  // hh:mm:ss
    ctx.Var_Set(line.field[0], time.mid(0, 2) + time.mid(3, 2) + time.mid(6, 2));
}

void Run_Dat(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(0))
        return;
    const QString date = ctx.desktop.clockDate();  // yyyy/mm/dd
    ctx.Var_Set(line.field[0], date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2));
}

}  // namespace velmorin
