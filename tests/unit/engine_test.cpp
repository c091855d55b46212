// The run as a whole: its start and end, how it stops, and how it follows a task list that
// changes under it. What each command does is pinned by the golden task files.

#include "doubles/manualclock.h"
#include "engine/runcontext.h"
#include "engine/taskrunner.h"
#include "language/linewriters.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace velmorin;

namespace {

// Records like the runner's user, and lets a test act inside a message box or a wait.
class ScriptedUser final : public UserInteraction {
public:
    explicit ScriptedUser(EventSink& sink) : m_sink(sink) {}

    void message(const QString& text) override {
        m_sink.record(QStringLiteral("message: ") + text);
        if (onMessage)
            onMessage(text);
    }
    bool question(const QString& text) override {
        m_sink.record(QStringLiteral("question: ") + text);
        return answer;
    }
    void beep() override { m_sink.record(QStringLiteral("beep")); }
    void pumpEvents() override {
        ++pumps;
        if (onPump)
            onPump();
    }
    void waitMs(double ms) override {
        m_sink.record(QStringLiteral("wait %1").arg(ms));
        if (onWait)
            onWait();
    }
    void endProgram() override { m_sink.record(QStringLiteral("exit")); }

    bool answer = true;
    int pumps = 0;
    std::function<void(const QString&)> onMessage;
    std::function<void()> onWait;
    std::function<void()> onPump;

private:
    EventSink& m_sink;
};

class CountingHost final : public RunHost {
public:
    void lockEditing() override { calls.append(QStringLiteral("lock")); }
    void closeCommandWindows() override { calls.append(QStringLiteral("close")); }
    void showStoreWindows() override { calls.append(QStringLiteral("show")); }
    void unlockEditing() override { calls.append(QStringLiteral("unlock")); }
    void reportStopped() override { calls.append(QStringLiteral("stopped")); }
    QStringList calls;
};

class RunTest : public testing::Test {
protected:
    RunOutcome run(QStringList lines, RunOptions options = {}) {
        tasks.setLines(std::move(lines));
        TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host);
        return runner.run(options);
    }
    QString var(const char16_t* name) {
        const QString* value = vars.find(VarKey(QStringView(name)));
        return value ? *value : QStringLiteral("<missing>");
    }

    EventList events;
    LogDesktop desktop{events};
    LogMachine machine{events};
    ScriptedUser user{events};
    CountingHost host;
    LineListSource tasks;
    VariableTable vars;
    KeepStore keep;
};

const QString kFinished = QStringLiteral(u"message: 終了しました");
const QString kQuestion = QStringLiteral(u"question: 作業を開始しますか");

TEST_F(RunTest, AnEmptyTaskListOnlyBeepsAndLeavesTheStoresAlone) {
    vars.add(VarKey(u"old"), QStringLiteral("1"));
    EXPECT_EQ(run({}), RunOutcome::Empty);
    EXPECT_EQ(events.events(), QStringList{QStringLiteral("beep")});
    EXPECT_EQ(vars.size(), 1);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(RunTest, CancelInTheQuestionChangesNothing) {
    vars.add(VarKey(u"old"), QStringLiteral("1"));
    user.answer = false;
    EXPECT_EQ(run({write::Var(u"a")}), RunOutcome::Cancelled);
    EXPECT_EQ(events.events(), QStringList{kQuestion});
    EXPECT_EQ(vars.size(), 1);
    EXPECT_EQ(keep.rowCount(), 0);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(RunTest, CommentsOnlyStillResetTheStoresAndEndWithTheMessage) {
    vars.add(VarKey(u"old"), QStringLiteral("1"));
    EXPECT_EQ(run({QStringLiteral("// ") + write::Var(u"a"), QString(), QStringLiteral("free text"),
                   QStringLiteral("var：x")}),
              RunOutcome::Finished);
    EXPECT_EQ(events.events(), (QStringList{kQuestion, kFinished}));
    EXPECT_EQ(vars.size(), 0);
    EXPECT_EQ(keep.rows().size(), 16);
    EXPECT_EQ(host.calls, (QStringList{"lock", "close", "show", "unlock"}));
    EXPECT_EQ(tasks.currentIndex(), 3);
}

TEST_F(RunTest, FinEndsTheProgramWithoutTheEndMessage) {
    EXPECT_EQ(run({write::Fin(), write::Var(u"never")}), RunOutcome::Ended);
    EXPECT_EQ(events.events(), (QStringList{kQuestion, QStringLiteral("exit")}));
    EXPECT_EQ(vars.size(), 0);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("unlock")));
}

TEST_F(RunTest, ADriveChangeEndsTheRunAfterTheRunningLine) {
    user.onWait = [this] { machine.setDriveCount(2); };
    RunOptions everyLine;
    everyLine.pollInterval = std::chrono::microseconds(0);
    EXPECT_EQ(run({write::Var(u"a"), write::Wai(u"100000"), write::Var(u"b")}, everyLine),
              RunOutcome::Finished);
    EXPECT_EQ(events.events(), (QStringList{kQuestion, QStringLiteral("wait 100000"), kFinished}));
    EXPECT_NE(var(u"a"), QStringLiteral("<missing>"));
    EXPECT_EQ(var(u"b"), QStringLiteral("<missing>"));
}

TEST_F(RunTest, ALineBudgetStopsAnEndlessLoop) {
    RunOptions options;
    options.maxLines = 1000;
    EXPECT_EQ(run({write::Lbl(u"a"), write::Jmp(u"a")}, options), RunOutcome::LineBudgetSpent);
    EXPECT_EQ(events.events(), QStringList{kQuestion});
    EXPECT_GT(user.pumps, 0);
}

TEST_F(RunTest, AJumpToALabelOnTheLastLineEndsTheRun) {
    EXPECT_EQ(run({write::Jmp(u"end"), write::Var(u"skipped"), write::Lbl(u"end")}),
              RunOutcome::Finished);
    EXPECT_EQ(var(u"skipped"), QStringLiteral("<missing>"));
    EXPECT_EQ(events.events().last(), kFinished);
}

// The program ends while a key or a button is down (the wait between press and release):
// nothing more is typed, and what is held is let go of.
TEST_F(RunTest, EndingDuringAWaitStopsTypingAtOnce) {
    const struct {
        QString line;
        const char* press;
        const char* release;
    } cases[] = {
        {write::Ost(u"ABC"), "key-down 65", "key-up 65"},
        {write::Clk(u"左ボタン"), "mouse 2", "mouse 4"},
        {write::Clk(u"右ボタン"), "mouse 8", "mouse 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        events.clear();
        tasks.setLines({c.line, write::Var(u"never")});
        TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host);
        user.onWait = [&runner] { runner.requestEnd(); };
        EXPECT_EQ(runner.run(), RunOutcome::Ended);
        EXPECT_EQ(events.events(),
                  (QStringList{kQuestion, c.press, QStringLiteral("wait 50"), c.release}));
    }
}

// The stop key's press and a signal cannot wait for the loop: what the run holds is let go of
// before their request returns, while the keyboard is still frozen for the key. Any other stop
// lets go when the run has ended, as the program's end does.
TEST_F(RunTest, ARequestThatCannotWaitLetsGoBeforeItReturns) {
    const struct {
        const char* name;
        ControlRequest request;
        RunControl::LetGo when;
        const char* lastWhenTaken;
        RunOutcome outcome;
    } cases[] = {
        {"the stop key", ControlRequest::Stop, RunControl::LetGo::Now, "key-up 65",
         RunOutcome::StopAsked},
        {"a signal ending the program", ControlRequest::End, RunControl::LetGo::Now, "key-up 65",
         RunOutcome::Ended},
        {"the menu's stop", ControlRequest::Stop, RunControl::LetGo::AtRunEnd, "wait 50",
         RunOutcome::StopAsked},
        {"a pause", ControlRequest::Pause, RunControl::LetGo::Now, "wait 50",
         RunOutcome::StopAsked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        tasks.setLines({write::Ost(u"ABC"), write::Var(u"never")});
        TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host);
        QString lastWhenTaken;
        user.onWait = [&] {
            // The first wait falls between the press of A and its release; a held run is
            // stopped at the next.
            if (!lastWhenTaken.isEmpty()) {
                runner.control().request(ControlRequest::Stop);
                return;
            }
            EXPECT_TRUE(runner.control().request(c.request, c.when));
            lastWhenTaken = events.events().last();
        };
        EXPECT_EQ(runner.run(), c.outcome);
        EXPECT_EQ(lastWhenTaken, QString::fromLatin1(c.lastWhenTaken));
        // Released once, whenever it was.
        EXPECT_EQ(events.events().count(QStringLiteral("key-up 65")), 1);
        EXPECT_FALSE(events.events().contains(QStringLiteral("key-down 66")));
        user.onWait = {};
    }
}

// A run that ends normally has let go of everything itself: the end adds no release.
TEST_F(RunTest, ACompleteStrokeIsNotReleasedAgain) {
    EXPECT_EQ(run({write::Och(u"a"), write::Clk(u"右ボタン")}), RunOutcome::Finished);
    EXPECT_EQ(events.events(),
              (QStringList{kQuestion, "key-down 97", "wait 50", "key-up 97", "wait 50", "mouse 8",
                           "wait 50", "mouse 16", "wait 50", kFinished}));
}

// The loop yields and looks at the drive count only once the poll interval has passed on its
// clock; a line that takes time (a wait) always passes it.
TEST_F(RunTest, DrivesAreLookedAtWhenThePollIntervalHasPassed) {
    ManualClock clock;
    int waits = 0;
    user.onWait = [&] {
        // The first wait takes no time: the drive plugged in meanwhile is not looked for yet.
        if (++waits == 1)
            machine.setDriveCount(2);
        else
            clock.advance(RunOptions().pollInterval);
    };
    tasks.setLines({write::Wai(u"0"), write::Var(u"b"), write::Wai(u"1"), write::Var(u"c")});
    TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host, clock);
    EXPECT_EQ(runner.run(), RunOutcome::Finished);
    EXPECT_NE(var(u"b"), QStringLiteral("<missing>"));
    EXPECT_EQ(var(u"c"), QStringLiteral("<missing>"));
    EXPECT_EQ(user.pumps, 1);
}

// The cut lines and label positions are cached; a list that changes while the run waits in a
// message box must be read afresh.
TEST_F(RunTest, ATaskListChangedDuringTheRunIsReadAfresh) {
    const QStringList edited{write::Var(u"a"),     write::Jmp(u"nowhere"), write::Lbl(u"x"),
                             write::Var(u"fresh"), write::Lbl(u"nowhere"), write::Var(u"after")};
    user.onMessage = [&](const QString& text) {
        if (text == QStringLiteral(u"ジャンプ先が見つかりません"))
            tasks.setLines(edited);
    };
    // The first Jmp finds no label; while its message is open the list changes, and the run
    // goes on with the edited list from the next index.
    EXPECT_EQ(run({write::Var(u"a"), write::Jmp(u"x"), write::Var(u"b"), write::Jmp(u"nowhere"),
                   write::Var(u"c"), write::Var(u"d")}),
              RunOutcome::Finished);
    EXPECT_NE(var(u"a"), QStringLiteral("<missing>"));
    EXPECT_EQ(var(u"b"), QStringLiteral("<missing>"));
    EXPECT_NE(var(u"after"), QStringLiteral("<missing>"));
}

// An If* whose message box sees the list change looks up its label in the edited list; the
// line that now stands at its place, run later, jumps to its own label, not the first one's.
TEST_F(RunTest, AnIfWhoseListChangedUnderItsMessageFindsEachLabelAfresh) {
    const QStringList edited{write::Lbl(u"back"), write::If(u"viaX", u'＝', u"viaX", u"y"),
                             write::Lbl(u"x"),    write::Var(u"viaX"),
                             write::Jmp(u"back"), write::Lbl(u"y"),
                             write::Var(u"viaY")};
    user.onMessage = [&](const QString&) { tasks.setLines(edited); };
    RunOptions budget;
    budget.maxLines = 100;
    // The missing variable's message comes before the label is looked up.
    EXPECT_EQ(run({write::Var(u"a"), write::If(u"missing", u'＜', u"0", u"x")}, budget),
              RunOutcome::Finished);
    EXPECT_NE(var(u"viaX"), QStringLiteral("<missing>"));
    EXPECT_NE(var(u"viaY"), QStringLiteral("<missing>"));
}

TEST_F(RunTest, JmpTakesTheFirstLabelAndIfTheLast) {
    EXPECT_EQ(run({write::Var(u"n"), write::MovNumber(u"n", u"5"), write::Jmp(u"l"),
                   write::Lbl(u"l"), write::Inc(u"n", u"1"), write::If(u"n", u'＜', u"8", u"l"),
                   write::Lbl(u"l"), write::Inc(u"n", u"100")}),
              RunOutcome::Finished);
    // 5 → Jmp to the first label → 6, If* holds → jumps to the last label → 106.
    EXPECT_EQ(var(u"n"), QStringLiteral("106"));
}

TEST_F(RunTest, VarFillsTheTableToTenThousandRowsAndNoFurther) {
    QStringList lines;
    for (int i = 0; i <= VariableTable::kMaxRows; ++i)
        lines.append(write::Var(QStringLiteral("v%1").arg(i)));
    lines.append(write::Var(u"v0"));  // a full table adds and removes nothing
    EXPECT_EQ(run(lines), RunOutcome::Finished);
    EXPECT_EQ(vars.size(), VariableTable::kMaxRows);
    EXPECT_EQ(var(u"v10000"), QStringLiteral("<missing>"));
    for (const QString& row : vars.displayRows()) {
        const int value = row.mid(10).toInt();
        ASSERT_TRUE(value >= 0 && value <= 32767) << row.toStdString();
    }
}

// The value limit counts characters, as Len does: a string of characters outside the Basic
// Multilingual Plane reaches it at its full length, not at half.
TEST_F(RunTest, TheValueLimitCountsCharacters) {
    const QString emoji = QStringLiteral(u"😀");
    const qsizetype half = (RunContext::kMaxValueLength - 2) / 2;
    const QStringList lines{write::Var(u"s"), write::MovString(u"s", emoji.repeated(half)),
                            write::Psh(u"s", u"0"), write::CatVariable(u"0", u"s")};
    EXPECT_EQ(run(lines), RunOutcome::Finished);
    EXPECT_EQ(keep.valueAt(0).size(), 2 * 2 * half + 2) << "exactly at the limit";
    EXPECT_EQ(run(lines + QStringList{write::CatString(u"0", emoji)}), RunOutcome::ValueTooLong);
}

// A string that Cat keeps growing keeps its buffer while the buffer has room, and the buffer
// doubles when it has none: a string built by appends costs in proportion to its length, not to
// its square (a run to the value limit took minutes).
TEST_F(RunTest, CatGrowsAStringInPlace) {
    const QString piece = QStringLiteral(u"xy😀");
    const QStringList lines{write::Var(u"s"),
                            write::MovString(u"s", u""),
                            write::Psh(u"s", u"0"),
                            write::Var(u"n"),
                            write::MovNumber(u"n", u"0"),
                            write::Lbl(u"top"),
                            write::CatString(u"0", piece),
                            write::Wai(u"0"),
                            write::Inc(u"n", u"1"),
                            write::If(u"n", u'＜', u"2000", u"top")};
    const QChar* buffer = nullptr;
    int moves = 0;
    user.onWait = [&] {
        if (keep.valueAt(0).constData() != buffer)
            ++moves;
        buffer = keep.valueAt(0).constData();
    };
    EXPECT_EQ(run(lines), RunOutcome::Finished);
    EXPECT_EQ(keep.valueAt(0), u'"' + piece.repeated(2000) + u'"');
    EXPECT_LE(moves, 30) << "of 2000 appends";
}

// A file that exists but cannot be opened is said so, and the run goes on.
class UnopenableFiles final : public LocalTimeAndFiles {
public:
    explicit UnopenableFiles(Machine& real) : m_real(real) {}
    void powerOff() override { m_real.powerOff(); }
    int driveCount() override { return m_real.driveCount(); }
    bool isOrdinaryFile(const QString&) override { return true; }
    ByteRead readFileByte(const QString&, qint64) override { return {ByteStatus::OpenFailed, 0}; }
    ByteStatus writeFileByte(const QString&, qint64, quint8) override {
        return ByteStatus::OpenFailed;
    }

private:
    Machine& m_real;
};

TEST_F(RunTest, BinSaysSoWhenAFileCannotBeOpened) {
    UnopenableFiles files(machine);
    tasks.setLines({write::Var(u"p"), write::MovNumber(u"p", u"1"), write::Var(u"v"),
                    write::MovNumber(u"v", u"65"), write::Var(u"s"),
                    write::MovString(u"s", u"locked.bin"), write::Psh(u"s", u"0"),
                    write::BinRead(u"0", u"p", u"v"), write::BinWrite(u"0", u"p", u"v"),
                    write::Var(u"after")});
    TaskRunner runner(tasks, vars, keep, desktop, files, user, &host);
    EXPECT_EQ(runner.run(), RunOutcome::Finished);
    EXPECT_EQ(events.events(),
              (QStringList{kQuestion, QStringLiteral(u"message: ファイルを読み込めません"),
                           QStringLiteral(u"message: ファイルに書き込めません"), kFinished}));
    EXPECT_EQ(var(u"v"), QStringLiteral("65"));
    EXPECT_NE(var(u"after"), QStringLiteral("<missing>"));
}

// Bytes past the end of a file are neither read nor written: a file never grows.
TEST_F(RunTest, BinLeavesTheFileLengthAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AB");
    file.close();
    EXPECT_EQ(run({write::Var(u"p"), write::MovNumber(u"p", u"3"), write::Var(u"v"),
                   write::MovNumber(u"v", u"67"), write::Var(u"s"), write::MovString(u"s", path),
                   write::Psh(u"s", u"0"), write::BinWrite(u"0", u"p", u"v"),
                   write::BinRead(u"0", u"p", u"v"), write::MovNumber(u"p", u"2"),
                   write::BinWrite(u"0", u"p", u"v")}),
              RunOutcome::Finished);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("AC"));
    EXPECT_EQ(var(u"v"), QStringLiteral("67"));
}

// The variables and keep rows of a run hold at most 64 Mi characters together: a line that
// reaches the total exactly runs, one that would pass it by a character ends the run there with
// the message. Eight copies of one long text count eight times but share their memory.
TEST_F(RunTest, TheStoresTogetherHoldAtMostTheirTotal) {
    constexpr qsizetype kCopies = 8;
    constexpr qsizetype kKeepRows = 16 * 3;  // "-51" each
    constexpr qsizetype kDigits = 8;
    // The copies, the keep rows and a number of 8 digits make the total exactly.
    constexpr qsizetype kLength = (RunContext::kMaxStoredLength - kKeepRows - kDigits) / kCopies;
    static_assert(kLength * kCopies + kKeepRows + kDigits == RunContext::kMaxStoredLength);
    QStringList lines = {write::Var(u"c0"), write::MovString(u"c0", QString(kLength - 2, u'a'))};
    for (int i = 1; i < kCopies; ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        lines.append({write::Var(name), write::MovVariable(name, u"c0")});
    }
    lines.append(write::Var(u"n"));

    const struct {
        const char16_t* number;
        RunOutcome outcome;
        const char* why;
    } cases[] = {
        {u"12345678", RunOutcome::Finished, "exactly the total"},
        {u"123456789", RunOutcome::ValueTooLong, "one character more"},
    };
    for (const auto& c : cases) {
        events.clear();
        EXPECT_EQ(run(lines + QStringList{write::MovNumber(u"n", c.number)}), c.outcome) << c.why;
        const bool fits = c.outcome == RunOutcome::Finished;
        EXPECT_EQ(var(u"n") == QStringView(c.number), fits) << c.why;
        EXPECT_EQ(events.events().last(),
                  fits ? kFinished
                       : QStringLiteral(u"message: 変数と変数保管庫の値が合わせて長すぎるため"
                                        u"（上限は合計67108864文字）、ここで実行を終えます"))
            << c.why;
        EXPECT_EQ(vars.characters() + keep.characters(),
                  RunContext::kMaxStoredLength - (fits ? 0 : kDigits))
            << c.why;
    }
}

}  // namespace

// A stop ends the run wherever it lands: nothing further is sent, what is held is let go of, and
// the window is told before it unlocks.
TEST_F(RunTest, AStopEndsTheRunAndLetsGoOfWhatIsHeld) {
    const struct {
        const char* where;
        QStringList lines;
        QStringList sent;  // after the question
    } cases[] = {
        {"in a long wait",
         {write::Wai(u"600000"), write::Och(u"b")},
         {QStringLiteral("wait 600000")}},
        {"between a key's press and release",
         {write::Ost(u"ab"), write::Och(u"c")},
         {"key-down 97", "wait 50", "key-up 97"}},
        {"between a button's press and release",
         {write::Clk(u"左ボタン"), write::Och(u"c")},
         {"mouse 2", "wait 50", "mouse 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        events.clear();
        host.calls.clear();
        tasks.setLines(c.lines);
        TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host);
        user.onWait = [&runner] { runner.control().request(ControlRequest::Stop); };
        EXPECT_EQ(runner.run(), RunOutcome::StopAsked);
        EXPECT_EQ(events.events(), QStringList{kQuestion} + c.sent);
        EXPECT_EQ(host.calls, (QStringList{"lock", "close", "show", "stopped", "unlock"}));
        EXPECT_EQ(tasks.currentIndex(), 0) << "the stopped line stays shown";
    }
}

// A loop that never waits still sees a stop set from outside (a signal handler), and a loop that
// shows a message on every pass ends too.
TEST_F(RunTest, AStopEndsALoopThatNeverWaits) {
    tasks.setLines({write::Lbl(u"a"), write::Jmp(u"a")});
    TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host);
    user.onPump = [&] {
        if (user.pumps == 3)
            runner.control().request(ControlRequest::Stop);
    };
    EXPECT_EQ(runner.run(), RunOutcome::StopAsked);
    EXPECT_EQ(user.pumps, 3);

    events.clear();
    tasks.setLines({write::Lbl(u"a"), write::Jmp(u"nowhere"), write::Jmp(u"a")});
    TaskRunner boxes(tasks, vars, keep, desktop, machine, user, &host);
    user.onPump = {};
    user.onMessage = [&boxes](const QString&) { boxes.control().request(ControlRequest::Stop); };
    EXPECT_EQ(boxes.run(), RunOutcome::StopAsked);
    EXPECT_EQ(events.events().size(), 2) << events.events().join(u'|').toStdString();
}

// The real waits end on a stop long before their time: a ten-minute wait, stopped after a second
// on the clock, returns within one look of the stop.
TEST_F(RunTest, ALongWaitEndsOnAStop) {
    ManualClock clock;
    RecordingUser sleeper(events, RecordingUser::Waits::Sleep, clock);
    tasks.setLines({write::Wai(u"600000"), write::Var(u"never")});
    TaskRunner runner(tasks, vars, keep, desktop, machine, sleeper, &host, clock);
    QObject owner;
    clock.callAfter(std::chrono::seconds(1), &owner,
                    [&runner] { runner.control().request(ControlRequest::Stop); });
    EXPECT_EQ(runner.run(), RunOutcome::StopAsked);
    EXPECT_LE(clock.now(), std::chrono::seconds(1) + EventLoopWait::kLookInterval);
    EXPECT_EQ(vars.size(), 0);
}

// A pause in a wait holds the run; after the resume the wait goes on for the time it had left.
TEST_F(RunTest, APausedWaitWaitsOutItsRestAfterTheResume) {
    using namespace std::chrono_literals;
    ManualClock clock;
    RecordingUser sleeper(events, RecordingUser::Waits::Sleep, clock);
    tasks.setLines({write::Var(u"a"), write::Wai(u"1000"), write::Var(u"b")});
    TaskRunner runner(tasks, vars, keep, desktop, machine, sleeper, &host, clock);
    QObject owner;
    clock.callAfter(300ms, &owner, [&runner] { runner.control().request(ControlRequest::Pause); });
    clock.callAfter(5000ms, &owner, [&] {
        // Held: the place and the stores are kept.
        EXPECT_EQ(tasks.currentIndex(), 1);
        EXPECT_NE(var(u"a"), QStringLiteral("<missing>"));
        EXPECT_EQ(var(u"b"), QStringLiteral("<missing>"));
        runner.control().request(ControlRequest::Resume);
    });
    EXPECT_EQ(runner.run(), RunOutcome::Finished);
    EXPECT_NE(var(u"b"), QStringLiteral("<missing>")) << events.events().join(u'|').toStdString();
    // 300 ms waited, held until 5000 ms (at most one look late), then the 700 ms left.
    EXPECT_GE(clock.now(), 5700ms);
    EXPECT_LE(clock.now(), 5700ms + 2 * EventLoopWait::kLookInterval);
}

// Step runs exactly one line and holds again, the list showing the line about to run; two steps
// asked for at once run two lines; a stop ends a held run.
TEST_F(RunTest, StepRunsOneLineAndHoldsAgain) {
    const struct {
        const char* name;
        int stepsPerHold;
        QStringList held;  // line shown : variables made, at each hold
    } cases[] = {
        {"one step at a time", 1, {"0:0", "1:1", "2:2"}},
        {"two quick steps", 2, {"0:0", "2:2", "4:4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vars.clear();
        tasks.setLines({write::Var(u"a"), write::Var(u"b"), write::Var(u"c"), write::Var(u"d"),
                        write::Var(u"e"), write::Var(u"f")});
        TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host);
        // Held from the first look at the requests, before any line.
        user.onPump = [&] {
            if (user.pumps == 1)
                runner.control().request(ControlRequest::Pause);
        };
        QStringList held;
        user.onWait = [&] {
            held.append(QStringLiteral("%1:%2").arg(tasks.currentIndex()).arg(vars.size()));
            if (held.size() < 3) {
                for (int i = 0; i < c.stepsPerHold; ++i)
                    runner.control().request(ControlRequest::Step);
            } else {
                runner.control().request(ControlRequest::Stop);
            }
        };
        user.pumps = 0;
        EXPECT_EQ(runner.run(), RunOutcome::StopAsked);
        EXPECT_EQ(held, c.held);
        user.onPump = {};
        user.onWait = {};
    }
}

// Requests reach only a run that is going; a stop stored before the run began (by a signal
// handler) still stops it, and is forgotten when that run ends.
TEST_F(RunTest, RequestsReachOnlyARunThatIsGoing) {
    RunControl control;
    EXPECT_FALSE(control.request(ControlRequest::Stop));
    EXPECT_FALSE(control.stopRequested());

    tasks.setLines({write::Var(u"a")});
    control.stopFlag().store(true);
    TaskRunner runner(tasks, vars, keep, desktop, machine, user, &host, systemClock(), &control);
    EXPECT_EQ(runner.run(), RunOutcome::StopAsked);
    EXPECT_EQ(vars.size(), 0);
    EXPECT_FALSE(control.stopRequested());
    EXPECT_EQ(runner.run(), RunOutcome::Finished);

    // The program's end, stored by a signal or asked for while no run goes, ends the run about
    // to begin without the stop's report.
    control.endFlag().store(true);
    host.calls.clear();
    EXPECT_EQ(runner.run(), RunOutcome::Ended);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("stopped")));
    RunControl ending;
    EXPECT_FALSE(ending.request(ControlRequest::End));
    TaskRunner next(tasks, vars, keep, desktop, machine, user, &host, systemClock(), &ending);
    EXPECT_EQ(next.run(), RunOutcome::Ended);
}
