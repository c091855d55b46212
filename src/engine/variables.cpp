#include "engine/executors.h"
#include "engine/messages.h"
#include "language/fieldbetween.h"
#include "language/number.h"

#include <cmath>

namespace velmorin {

namespace {

enum Field { Name = 0, Second = 1 };
enum MovField { Target = 0, Source = 1, Number = 2, Literal = 3 };

// The value of a variable as a number, or nothing (after the message) for a string value.
std::optional<double> numericValue(RunContext& ctx, const Operand& name, const QString& refusal) {
    const QString value = ctx.Var_Get(name);
    if (isStringValue(value)) {
        ctx.ui.message(refusal);
        return std::nullopt;
    }
    return readNumber(value);
}

}  // namespace

void decodeVar(QStringView line, DecodedLine& out) {
    decodeOnlyField(line, out);
}

void decodeMov(QStringView line, DecodedLine& out) {
    out.set(Target, FieldBetween(line, marker::kOpen, marker::kClose));
    out.flags = movForms(line);
    if (out.flags & MovFromVariable)
        out.set(Source, FieldBetween(line, marker::kMovSourceOpen, marker::kMovSourceClose));
    if (out.flags & MovFromNumber)
        out.set(Number, FieldBetween(line, marker::kMovNumberOpen, marker::kMovValueClose));
    if (out.flags & MovFromString)
        out.set(Literal, FieldBetween(line, marker::kMovStringOpen, marker::kMovValueClose));
}

void decodeInc(QStringView line, DecodedLine& out) {
    out.set(Name, FieldBetween(line, marker::kOpen, marker::kClose));
    out.set(Second, FieldBetween(line, marker::kIncAmountOpen, marker::kIncAmountClose));
}

void decodePsh(QStringView line, DecodedLine& out) {
    out.set(Name, FieldBetween(line, marker::kOpen, marker::kClose));
    out.set(Second, FieldBetween(line, marker::kPshRowOpen, marker::kPshRowClose));
}

void decodePop(QStringView line, DecodedLine& out) {
    out.set(0, FieldBetween(line, marker::kOpen, marker::kClose));  // keep row
    out.set(1, FieldBetween(line, marker::kPopNameOpen, marker::kReceiveClose));
}

void decodeSwp(QStringView line, DecodedLine& out) {
    out.set(0, FieldBetween(line, marker::kOpen, marker::kClose));
    out.set(1, FieldBetween(line, marker::kSwpSecondOpen, marker::kSwpSecondClose));
}

void Run_Var(int& CurrentLine, RunContext& ctx) {
    const double random = ctx.reseededRandom();
    if (ctx.vars.size() > VariableTable::kMaxRows - 1)
        return;
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(Name))
        return;
    const VarKey& key = line.field[Name].key;
    ctx.vars.Var_Remove(key);
    ctx.vars.add(key, numberText(std::floor(random * 32768)));
}

void Run_Mov(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(Target))
        return;
    const Operand& target = line.field[Target];
    // The three forms are tested independently, as a string literal may hold another's text.
    if ((line.flags & MovFromVariable) && line.has(Source))
        ctx.Var_Set(target, ctx.Var_Get(line.field[Source]));
    if ((line.flags & MovFromNumber) && line.has(Number))
        ctx.Var_Set(target, line.field[Number].text);
    if ((line.flags & MovFromString) && line.has(Literal))
        ctx.Var_Set(target, line.field[Literal].text);
}

void Run_Inc(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b11))
        return;
    if (const auto value = numericValue(ctx, line.field[Name], msg::kIncString))
        ctx.Var_Set(line.field[Name], numberText(*value + line.field[Second].number));
}

void Run_Psh(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b11))
        return;
    ctx.keep.write(line.field[Second].text, ctx.Var_Get(line.field[Name]));
}

void Run_Pop(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b11))
        return;
    ctx.Var_Set(line.field[1], ctx.keep.value(line.field[0].text));
}

void Run_Swp(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b11))
        return;
    const QString first = ctx.Var_Get(line.field[0]);
    const QString second = ctx.Var_Get(line.field[1]);
    ctx.Var_Set(line.field[0], second);
    ctx.Var_Set(line.field[1], first);
}

void Run_Abs(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(Name))
        return;
    if (const auto value = numericValue(ctx, line.field[Name], msg::kAbsString))
        ctx.Var_Set(line.field[Name], numberText(std::fabs(*value)));
}

void Run_Neg(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(Name))
        return;
    if (const auto value = numericValue(ctx, line.field[Name], msg::kNegString))
        ctx.Var_Set(line.field[Name], numberText(*value * -1));
}

}  // namespace velmorin
