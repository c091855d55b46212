// Run-engine throughput in task lines per second, with the log backends (no windows).
//
//   loop/10vars        a 3-line loop of Inc / If* / Jmp over a table of 10 variables
//   loop/10000vars     the same with 10000 variables in the table and 10000 lines in the list
//   calc               a loop of Cal lines (+, ×, ÷, ％) and a Jmp
//   wai1000/speed4     one Wai of 1000 ms at 4 × (velmorin2-run --speed 4), really waited:
//                      the time a run takes, to set beside 250 ms
//   cat/N              a string grown by a Cat of 100 characters a pass, N passes: the time
//                      per pass stays the same as the string grows
//   cat/to the limit   the same until the next Cat would pass the value limit (16 Mi
//                      characters, 167 772 passes)
//
// Each run first declares its variables; that set-up is timed on its own and taken off, so the
// figure is the loop's alone.

#include "engine/taskrunner.h"
#include "language/linewriters.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

using namespace velmorin;

namespace {

struct Program {
    QStringList lines;
    qint64 setupLines = 0;
};

Program incIfJmpLoop(int variables, int totalLines) {
    Program program;
    program.lines.append(write::Var(u"cnt"));
    for (int i = 1; i < variables; ++i)
        program.lines.append(write::Var(QStringLiteral("v%1").arg(i)));
    program.lines.append(write::MovNumber(u"cnt", u"0"));
    program.setupLines = program.lines.size();
    // Filler never runs; it only makes the list as long as asked.
    const QStringList loop{write::Lbl(u"top"), write::Inc(u"cnt", u"1"),
                           write::If(u"cnt", u'＜', u"0", u"out"), write::Jmp(u"top")};
    while (program.lines.size() + loop.size() + 1 < totalLines)
        program.lines.append(QStringLiteral("// filler"));
    program.lines.append(write::Jmp(u"top"));
    program.setupLines += 1;
    program.lines.append(loop);
    program.lines.append(write::Lbl(u"out"));
    return program;
}

Program calcLoop() {
    Program program;
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f"})
        program.lines.append(write::Var(QStringView(name)));
    program.lines.append(write::MovNumber(u"a", u"12345"));
    program.lines.append(write::MovNumber(u"b", u"678"));
    program.setupLines = program.lines.size();
    program.lines.append({write::Lbl(u"top"), write::Cal(u"a", u'＋', u"b", u"c"),
                          write::Cal(u"c", u'×', u"3", u"d"), write::Cal(u"d", u'÷', u"7", u"e"),
                          write::Cal(u"e", u'％', u"b", u"f"), write::Jmp(u"top")});
    return program;
}

double runSeconds(const Program& program, qint64 lines) {
    EventList events;
    LogDesktop desktop(events);
    LogMachine machine(events);
    RecordingUser user(events, RecordingUser::Waits::Instant);
    LineListSource tasks(program.lines);
    VariableTable vars;
    KeepStore keep;
    TaskRunner runner(tasks, vars, keep, desktop, machine, user);
    RunOptions options;
    options.maxLines = lines;
    const auto start = std::chrono::steady_clock::now();
    runner.run(options);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runLoop(benchmark::State& state, const Program& program) {
    // Long enough that the set-up of 10000 variables, timed apart, is a few percent of the
    // run: its own noise would otherwise show in the loop's figure.
    const qint64 loopLines = 30'000'000;
    const double setup = runSeconds(program, program.setupLines);
    for (auto _ : state) {
        const double total = runSeconds(program, program.setupLines + loopLines);
        state.SetIterationTime(std::max(total - setup, 1e-9));
    }
    state.SetItemsProcessed(state.iterations() * loopLines);
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * loopLines), benchmark::Counter::kIsRate);
}

void BM_Loop10Vars(benchmark::State& state) {
    runLoop(state, incIfJmpLoop(10, 0));
}
BENCHMARK(BM_Loop10Vars)->Name("loop/10vars")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Loop10000Vars(benchmark::State& state) {
    runLoop(state, incIfJmpLoop(10000, 10000));
}
BENCHMARK(BM_Loop10000Vars)->Name("loop/10000vars")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Calc(benchmark::State& state) {
    runLoop(state, calcLoop());
}
BENCHMARK(BM_Calc)->Name("calc")->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WaiAtSpeed4(benchmark::State& state) {
    EventList events;
    LogDesktop desktop(events);
    LogMachine machine(events);
    RecordingUser user(events, RecordingUser::Waits::Sleep);
    LineListSource tasks({write::Wai(u"1000")});
    VariableTable vars;
    KeepStore keep;
    TaskRunner runner(tasks, vars, keep, desktop, machine, user);
    RunOptions options;
    options.speed = 4;
    for (auto _ : state)
        runner.run(options);
}
BENCHMARK(BM_WaiAtSpeed4)
    ->Name("wai1000/speed4")
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A string in keep row 0 grown by 100 characters a pass, for PASSES passes or until the value
// limit ends the run.
Program catLoop(int passes) {
    Program program;
    program.lines = {write::Var(u"s"),
                     write::MovString(u"s", u""),
                     write::Psh(u"s", u"0"),
                     write::Var(u"n"),
                     write::MovNumber(u"n", u"0"),
                     write::Lbl(u"top"),
                     write::CatString(u"0", QString(100, u'x')),
                     write::Inc(u"n", u"1"),
                     write::If(u"n", u'＜', QString::number(passes), u"top")};
    return program;
}

void runCat(benchmark::State& state, int passes) {
    const Program program = catLoop(passes);
    double seconds = 0;
    for (auto _ : state) {
        const double run = runSeconds(program, std::numeric_limits<qint64>::max());
        state.SetIterationTime(run);
        seconds += run;
    }
    // The passes the value limit allows: 100 characters each, between two quotes.
    const qint64 made = std::min<qint64>(passes, (RunContext::kMaxValueLength - 2) / 100);
    state.counters["passes"] = static_cast<double>(made);
    state.counters["us/pass"] =
        seconds * 1e6 / static_cast<double>(made * static_cast<qint64>(state.iterations()));
}

void BM_Cat(benchmark::State& state) {
    runCat(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Cat)->Name("cat")->Arg(10000)->Arg(20000)->Arg(40000)->UseManualTime()->Unit(
    benchmark::kMillisecond);

void BM_CatToTheLimit(benchmark::State& state) {
    // More passes than the limit allows: the run ends at the limit, after 167 772 passes.
    runCat(state, 1'000'000);
}
BENCHMARK(BM_CatToTheLimit)
    ->Name("cat/to the limit")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
