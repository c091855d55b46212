/*
 * Carries out the flow commands. Lbl does nothing when run and serves only as a target. Jmp and If
 * move CurrentLine to a label line that ctx.lines finds from the current line. If first tests the
 * signs the line holds against two values, and it jumps only when at least one of them holds.
 */
#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

namespace velmorin {

namespace {

bool conditionHolds(const DecodedLine& line, const Value& left, const Value& right) {
    // Equality signs compare text, so they apply to strings and numbers alike.
    if (line.holds(CompareSign::Equal) && left.text() == right.text())
        return true;
    if (line.holds(CompareSign::NotEqual) && left.text() != right.text())
        return true;
    // The ordering comparisons never hold with a string value on either side.
    if (left.startsWithQuote() || right.startsWithQuote())
        return false;
    const double l = left.number();
    const double r = right.number();
    // Several held signs act together: any one that holds makes the condition hold.
    return (line.holds(CompareSign::LessEqual) && l <= r) ||
           (line.holds(CompareSign::Less) && l < r) ||
           (line.holds(CompareSign::GreaterEqual) && l >= r) ||
           (line.holds(CompareSign::Greater) && l > r);
}

}  // namespace

// Reaching a label changes nothing, and the run goes on to the next line.
void Run_Lbl(int&, const DecodedLine&, RunContext&) {}

void Run_Jmp(int& CurrentLine, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    // The label ctx.lines reports as the first match for this name, searched from CurrentLine,
    // becomes the current line.
    if (const auto target = ctx.lines.firstLabel(CurrentLine, line[OnlyField::Value].text))
        CurrentLine = *target;
    else
        ctx.ui.message(msg::kJumpMissing);
}

void Run_If(int& CurrentLine, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& right = line[IfField::Right];
    const Value& leftValue = ctx.Var_Value(line[IfField::Left]);
    // A right operand that stands for itself is compared as written; any other is looked up as a
    // variable.
    const Value& rightValue =
        comparandStandsForItself(right.text) ? right.value : ctx.Var_Value(right);
    if (!conditionHolds(line, leftValue, rightValue))
        return;
    // The last label line wins, unlike Jmp; no label means no jump and no message.
    if (const auto target = ctx.lines.lastLabel(CurrentLine, line[IfField::Label].text))
        CurrentLine = *target;
}

}  // namespace velmorin
