// A long run churning both stores: 10 million lines of Var, Cal, Cat and Lr* in a loop. The
// resident memory after the run must be what it was after the first pass.

#include "engine/taskrunner.h"
#include "language/linewriters.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"
#include "resident.h"

#include <QFile>

#include <malloc.h>

#include <chrono>
#include <cstdio>

using namespace velmorin;

namespace {

class Discard final : public EventSink {
public:
    void record(const QString&) override {}
};

}  // namespace

int main() {
    // Each pass declares a variable again, computes, grows a string and cuts it back.
    const QStringList lines{write::Var(u"s"),
                            write::MovString(u"s", u"abc"),
                            write::Psh(u"s", u"0"),
                            write::Lbl(u"loop"),
                            write::Var(u"a"),
                            write::Var(u"b"),
                            write::Cal(u"a", u'×', u"b", u"c"),
                            write::Var(u"c"),
                            write::Cal(u"a", u'＋', u"b", u"c"),
                            write::CatString(u"0", u"defgh"),
                            write::Lr(u"0", u"右", u"5"),
                            write::Cal(u"c", u'％', u"7", u"a"),
                            write::Jmp(u"loop")};
    Discard discard;
    LogDesktop desktop(discard);
    LogMachine machine(discard);
    RecordingUser user(discard, RecordingUser::Waits::Instant);
    LineListSource tasks(lines);
    VariableTable vars;
    KeepStore keep;
    TaskRunner runner(tasks, vars, keep, desktop, machine, user);

    RunOptions warmUp;
    warmUp.maxLines = 100000;
    runner.run(warmUp);
    malloc_trim(0);
    const long before = residentKiB();
    // Two runs of 10 million lines: memory a run keeps would grow with the second.
    for (int round = 1; round <= 2; ++round) {
        RunOptions options;
        options.maxLines = 10'000'000;
        const auto start = std::chrono::steady_clock::now();
        runner.run(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long after = residentKiB();
        // What the allocator keeps for reuse is no leak; handed back, the figure shows what
        // the run itself still holds.
        malloc_trim(0);
        const long trimmed = residentKiB();
        std::printf(
            "run %d: 10 million lines of Var/Cal/Cat/Lr* in %.2f s (%.0f lines/s); "
            "resident memory %ld KiB before, %ld KiB after, %ld KiB after returning free "
            "memory (%+ld KiB)\n",
            round, seconds, 1e7 / seconds, before, after, trimmed, trimmed - before);
    }
    return 0;
}
