#include "engine/executors.h"
#include "language/fieldbetween.h"

#include <array>

namespace velmorin {

namespace {

struct Entry {
    std::u16string_view code;
    Decoder decode;
    Executor run;
};

// The dispatch table, in the order in which opcodes are tested (the toolbox order).
// clang-format off
constexpr std::array<Entry, kCommandCount> kDispatch{{
    {u"Var", decodeVar, Run_Var},
    {u"Mov", decodeMov, Run_Mov},
    {u"Inc", decodeInc, Run_Inc},
    {u"Psh", decodePsh, Run_Psh},
    {u"Pop", decodePop, Run_Pop},
    {u"Swp", decodeSwp, Run_Swp},
    {u"Abs", decodeOnlyField, Run_Abs},
    {u"Neg", decodeOnlyField, Run_Neg},
    {u"Cal", decodeCal, Run_Cal},
    {u"Pos", decodePos, Run_Pos},
    {u"Clk", decodeOnlyField, Run_Clk},
    {u"Lbl", decodeNothing, Run_Lbl},
    {u"Jmp", decodeOnlyField, Run_Jmp},
    {u"If*", decodeIf, Run_If},
    {u"Wai", decodeOnlyField, Run_Wai},
    {u"Tim", decodeOnlyField, Run_Tim},
    {u"Dat", decodeOnlyField, Run_Dat},
    {u"Cat", decodeCat, Run_Cat},
    {u"Lr*", decodeLr, Run_Lr},
    {u"Len", decodeLen, Run_Len},
    {u"SV*", decodeOnlyField, Run_SV},
    {u"Och", decodeOnlyField, Run_Och},
    {u"Ost", decodeOnlyField, Run_Ost},
    {u"Osp", decodeOnlyField, Run_Osp},
    {u"Dst", decodeNothing, Run_Dst},
    {u"Cls", decodeOnlyField, Run_Cls},
    {u"Bin", decodeBin, Run_Bin},
    {u"Sht", decodeNothing, Run_Sht},
    {u"Fin", decodeNothing, Run_Fin},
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

const Entry& entry(Opcode opcode) {
    return kDispatch[static_cast<std::size_t>(opcode)];
}

}  // namespace

void decodeLine(Opcode opcode, QStringView line, DecodedLine& out) {
    entry(opcode).decode(line, out);
}

void dispatch(Opcode opcode, int& CurrentLine, RunContext& ctx) {
    entry(opcode).run(CurrentLine, ctx);
}

void decodeOnlyField(QStringView line, DecodedLine& out) {
    out.set(0, FieldBetween(line, marker::kOpen, marker::kClose));
}

void decodeNothing(QStringView, DecodedLine&) {}

}  // namespace velmorin
