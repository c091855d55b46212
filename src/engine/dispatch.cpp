/*
 * Maps each opcode to its executor and pace through a table indexed by opcode ordinal. The table's
 * rows are checked at compile time against the command table. dispatch runs the executor, which
 * may move CurrentLine, and then returns the pace that the run loop's poll gate uses.
 */
#include "engine/executors.h"

#include <array>

namespace velmorin {

namespace {

// One dispatch row: opcode is read only by the compile-time check, run executes the line, and pace
// is handed back to the run loop.
struct Entry {
    Opcode opcode;
    Executor run;
    LinePace pace;
};

// Short aliases keep three table rows on each source line.
constexpr LinePace C = LinePace::Computes;
constexpr LinePace R = LinePace::ReachesOut;

// The executors, in the order of the command table (the order in which opcodes are tested).
// clang-format off
constexpr std::array<Entry, kCommandCount> kDispatch{{
    {Opcode::Var, Run_Var, C}, {Opcode::Mov, Run_Mov, C}, {Opcode::Inc, Run_Inc, C},
    {Opcode::Psh, Run_Psh, C}, {Opcode::Pop, Run_Pop, C}, {Opcode::Swp, Run_Swp, C},
    {Opcode::Abs, Run_Abs, C}, {Opcode::Neg, Run_Neg, C}, {Opcode::Cal, Run_Cal, C},
    {Opcode::Pos, Run_Pos, R}, {Opcode::Clk, Run_Clk, R}, {Opcode::Lbl, Run_Lbl, C},
    {Opcode::Jmp, Run_Jmp, C}, {Opcode::If, Run_If, C},   {Opcode::Wai, Run_Wai, R},
    {Opcode::Tim, Run_Tim, R}, {Opcode::Dat, Run_Dat, R}, {Opcode::Cat, Run_Cat, C},
    {Opcode::Lr, Run_Lr, C},   {Opcode::Len, Run_Len, C}, {Opcode::SV, Run_SV, C},
    {Opcode::Och, Run_Och, R}, {Opcode::Ost, Run_Ost, R}, {Opcode::Osp, Run_Osp, R},
    {Opcode::Dst, Run_Dst, R}, {Opcode::Cls, Run_Cls, R}, {Opcode::Bin, Run_Bin, R},
    {Opcode::Sht, Run_Sht, R}, {Opcode::Fin, Run_Fin, R},
}};
// clang-format on

consteval bool dispatchMatchesCommands() {
    for (int i = 0; i < kCommandCount; ++i) {
        // Each row's opcode must equal the command table's at the same position, so reordering
        // either table fails the build instead of running the wrong executor.
        if (kDispatch[i].opcode != kCommands[i].opcode)
            return false;
    }
    return true;
}
static_assert(dispatchMatchesCommands(), "the dispatch table must follow the command table");

}  // namespace

LinePace dispatch(int& CurrentLine, const DecodedLine& line, RunContext& ctx) {
    // A line without a command runs nothing and counts as quick work.
    if (!line.opcode)
        return LinePace::Computes;
    // The row is found by the opcode's ordinal, and the static_assert ties the row order to
    // kCommands.
    const Entry& entry = kDispatch[ordinal(*line.opcode)];
    entry.run(CurrentLine, line, ctx);
    return entry.pace;
}

}  // namespace velmorin
