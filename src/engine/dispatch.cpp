#include "engine/executors.h"

#include <array>

namespace velmorin {

namespace {

struct Entry {
    std::u16string_view code;
    Executor run;
};

// The executors, in the order of the command table (the order in which opcodes are tested).
// clang-format off
constexpr std::array<Entry, kCommandCount> kDispatch{{
    {u"Var", Run_Var}, {u"Mov", Run_Mov}, {u"Inc", Run_Inc}, {u"Psh", Run_Psh},
    {u"Pop", Run_Pop}, {u"Swp", Run_Swp}, {u"Abs", Run_Abs}, {u"Neg", Run_Neg},
    {u"Cal", Run_Cal}, {u"Pos", Run_Pos}, {u"Clk", Run_Clk}, {u"Lbl", Run_Lbl},
    {u"Jmp", Run_Jmp}, {u"If*", Run_If},  {u"Wai", Run_Wai}, {u"Tim", Run_Tim},
    {u"Dat", Run_Dat}, {u"Cat", Run_Cat}, {u"Lr*", Run_Lr},  {u"Len", Run_Len},
    {u"SV*", Run_SV},  {u"Och", Run_Och}, {u"Ost", Run_Ost}, {u"Osp", Run_Osp},
    {u"Dst", Run_Dst}, {u"Cls", Run_Cls}, {u"Bin", Run_Bin}, {u"Sht", Run_Sht},
    {u"Fin", Run_Fin},
}};
// clang-format on

consteval bool dispatchMatchesCommands() {
    for (int i = 0; i < kCommandCount; ++i) {
        if (kDispatch[i].code != kCommands[i].code)
            return false;
    }
    return true;
}
static_assert(dispatchMatchesCommands(), "the dispatch table must follow the command table");

}  // namespace

void dispatch(int& CurrentLine, const DecodedLine& line, RunContext& ctx) {
    if (line.opcode)
        kDispatch[ordinal(*line.opcode)].run(CurrentLine, line, ctx);
}

}  // namespace velmorin
