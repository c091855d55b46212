#pragma once

#include "engine/runcontext.h"
#include "language/reader.h"

namespace velmorin {

// An executor runs one task line, given the fields the reader cut out of it; CurrentLine is the
// line's index. Only Jmp and If* change CurrentLine, and only to the index of a label line.
using Executor = void (*)(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// How long a line may take, for the run loop's poll gate.
enum class LinePace : quint8 {
    Computes,    // works on the stores and the task list alone: as long as a few others
    ReachesOut,  // waits, or asks the desktop or the system: may take any time
};

// Runs the line's command; a line without one does nothing.
LinePace dispatch(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// Variables
void Run_Var(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Mov(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Inc(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Psh(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Pop(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Swp(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Abs(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Neg(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// Calculation
void Run_Cal(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// Flow
void Run_Lbl(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Jmp(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_If(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// Time
void Run_Wai(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Tim(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Dat(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// Strings
void Run_Cat(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Lr(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Len(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_SV(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// Input
void Run_Pos(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Clk(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Och(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Ost(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Osp(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

// System
void Run_Dst(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Cls(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Bin(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Sht(int& CurrentLine, const DecodedLine& line, RunContext& ctx);
void Run_Fin(int& CurrentLine, const DecodedLine& line, RunContext& ctx);

}  // namespace velmorin
