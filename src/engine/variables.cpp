#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

#include <cmath>

namespace velmorin {

namespace {

// The value of a variable as a number, or nothing (after the message) for a string value.
std::optional<double> numericValue(RunContext& ctx, const Operand& name, const QString& refusal) {
    const Value& value = ctx.Var_Value(name);
    if (value.isString()) {
        ctx.ui.message(refusal);
        return std::nullopt;
    }
    return value.number();
}

}  // namespace

void Run_Var(int&, const DecodedLine& line, RunContext& ctx) {
    const double random = ctx.reseededRandom();
    if (ctx.vars.size() > VariableTable::kMaxRows - 1)
        return;
    if (!line.complete())
        return;
    // Declared again, a variable keeps its row: a loop that declares its variables each pass
    // neither re-sorts the variable window nor sends every line to look its rows up again.
    ctx.vars.add(line[OnlyField::Value].key, Value::ofNumber(std::floor(random * 32768)));
}

void Run_Mov(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& target = line[MovField::Target];
    // The three forms are tested independently, as a string literal may hold another's text.
    if (line.holds(MovForm::FromVariable) && line.has(MovField::Source))
        ctx.Var_Set(target, ctx.Var_Value(line[MovField::Source]));
    if (line.holds(MovForm::FromNumber) && line.has(MovField::Number))
        ctx.Var_Set(target, line[MovField::Number].value);
    if (line.holds(MovForm::FromString) && line.has(MovField::Literal))
        ctx.Var_Set(target, line[MovField::Literal].value);
}

void Run_Inc(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& name = line[IncField::Name];
    if (const auto value = numericValue(ctx, name, msg::kIncString))
        ctx.Var_SetNumber(name, *value + line[IncField::Amount].number);
}

void Run_Psh(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    ctx.keepWrite(line[PshField::Row].text, ctx.Var_Get(line[PshField::Name]));
}

void Run_Pop(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    ctx.Var_Set(line[PopField::Name], ctx.keep.value(line[PopField::Row].text));
}

void Run_Swp(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& firstName = line[SwpField::First];
    const Operand& secondName = line[SwpField::Second];
    const Value first = ctx.Var_Value(firstName);
    const Value second = ctx.Var_Value(secondName);
    // A swap adds no characters (a missing variable reads as "-52"), though halfway through it
    // may seem to: nothing to check.
    ctx.vars.Var_Set(firstName.key, firstName.slot, second, ctx);
    ctx.vars.Var_Set(secondName.key, secondName.slot, first, ctx);
}

void Run_Abs(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& name = line[OnlyField::Value];
    if (const auto value = numericValue(ctx, name, msg::kAbsString))
        ctx.Var_SetNumber(name, std::fabs(*value));
}

void Run_Neg(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& name = line[OnlyField::Value];
    if (const auto value = numericValue(ctx, name, msg::kNegString))
        ctx.Var_SetNumber(name, *value * -1);
}

}  // namespace velmorin
