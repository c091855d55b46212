#include "engine/executors.h"

#include <array>

namespace velmorin {

namespace {

struct Entry {
    std::u16string_view code;
    Executor run;
    LinePace pace;
};

constexpr LinePace C = LinePace::Computes;
constexpr LinePace R = LinePace::ReachesOut;

// The executors, in the order of the command table (the order in which opcodes are tested).
// clang-format off
constexpr std::array<Entry, kCommandCount> kDispatch{{
    {u"Var", Run_Var, C}, {u"Mov", Run_Mov, C}, {u"Inc", Run_Inc, C}, {u"Psh", Run_Psh, C},
    {u"Pop", Run_Pop, C}, {u"Swp", Run_Swp, C}, {u"Abs", Run_Abs, C}, {u"Neg", Run_Neg, C},
    {u"Cal", Run_Cal, C}, {u"Pos", Run_Pos, R}, {u"Clk", Run_Clk, R}, {u"Lbl", Run_Lbl, C},
    {u"Jmp", Run_Jmp, C}, {u"If*", Run_If, C},  {u"Wai", Run_Wai, R}, {u"Tim", Run_Tim, R},
    {u"Dat", Run_Dat, R}, {u"Cat", Run_Cat, C}, {u"Lr*", Run_Lr, C},  {u"Len", Run_Len, C},
    {u"SV*", Run_SV, C},  {u"Och", Run_Och, R}, {u"Ost", Run_Ost, R}, {u"Osp", Run_Osp, R},
    {u"Dst", Run_Dst, R}, {u"Cls", Run_Cls, R}, {u"Bin", Run_Bin, R}, {u"Sht", Run_Sht, R},
    {u"Fin", Run_Fin, R},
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

LinePace dispatch(int& CurrentLine, const DecodedLine& line, RunContext& ctx) {
    if (!line.opcode)
        return LinePace::Computes;
    const Entry& entry = kDispatch[ordinal(*line.opcode)];
    entry.run(CurrentLine, line, ctx);
    return entry.pace;
}

}  // namespace velmorin
