#pragma once

#include "engine/linecache.h"
#include "engine/runcontext.h"

#include <QStringView>

namespace velmorin {

// An executor runs the task line at CurrentLine. Only Jmp and If* change CurrentLine, and
// only to the index of a label line.
using Executor = void (*)(int& CurrentLine, RunContext& ctx);
// A decoder cuts a line of its command into fields once; the executor reads them from the
// line cache.
using Decoder = void (*)(QStringView line, DecodedLine& out);

void decodeLine(Opcode opcode, QStringView line, DecodedLine& out);
void dispatch(Opcode opcode, int& CurrentLine, RunContext& ctx);

// Variables
void decodeVar(QStringView line, DecodedLine& out);
void decodeMov(QStringView line, DecodedLine& out);
void decodeInc(QStringView line, DecodedLine& out);
void decodePsh(QStringView line, DecodedLine& out);
void decodePop(QStringView line, DecodedLine& out);
void decodeSwp(QStringView line, DecodedLine& out);
void Run_Var(int& CurrentLine, RunContext& ctx);
void Run_Mov(int& CurrentLine, RunContext& ctx);
void Run_Inc(int& CurrentLine, RunContext& ctx);
void Run_Psh(int& CurrentLine, RunContext& ctx);
void Run_Pop(int& CurrentLine, RunContext& ctx);
void Run_Swp(int& CurrentLine, RunContext& ctx);
void Run_Abs(int& CurrentLine, RunContext& ctx);
void Run_Neg(int& CurrentLine, RunContext& ctx);

// Calculation
void decodeCal(QStringView line, DecodedLine& out);
void Run_Cal(int& CurrentLine, RunContext& ctx);

// Flow
void decodeIf(QStringView line, DecodedLine& out);
void Run_Lbl(int& CurrentLine, RunContext& ctx);
void Run_Jmp(int& CurrentLine, RunContext& ctx);
void Run_If(int& CurrentLine, RunContext& ctx);

// Time
void Run_Wai(int& CurrentLine, RunContext& ctx);
void Run_Tim(int& CurrentLine, RunContext& ctx);
void Run_Dat(int& CurrentLine, RunContext& ctx);

// Strings
void decodeCat(QStringView line, DecodedLine& out);
void decodeLr(QStringView line, DecodedLine& out);
void decodeLen(QStringView line, DecodedLine& out);
void Run_Cat(int& CurrentLine, RunContext& ctx);
void Run_Lr(int& CurrentLine, RunContext& ctx);
void Run_Len(int& CurrentLine, RunContext& ctx);
void Run_SV(int& CurrentLine, RunContext& ctx);

// Input
void decodePos(QStringView line, DecodedLine& out);
void Run_Pos(int& CurrentLine, RunContext& ctx);
void Run_Clk(int& CurrentLine, RunContext& ctx);
void Run_Och(int& CurrentLine, RunContext& ctx);
void Run_Ost(int& CurrentLine, RunContext& ctx);
void Run_Osp(int& CurrentLine, RunContext& ctx);

// System
void decodeBin(QStringView line, DecodedLine& out);
void Run_Dst(int& CurrentLine, RunContext& ctx);
void Run_Cls(int& CurrentLine, RunContext& ctx);
void Run_Bin(int& CurrentLine, RunContext& ctx);
void Run_Sht(int& CurrentLine, RunContext& ctx);
void Run_Fin(int& CurrentLine, RunContext& ctx);

// Shared by the commands whose only field stands between "[ " and " ]".
void decodeOnlyField(QStringView line, DecodedLine& out);
// For the commands that do not look at their line.
void decodeNothing(QStringView line, DecodedLine& out);

}  // namespace velmorin
