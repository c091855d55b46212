// The runner as a process, where golden files cannot reach: input that must be refused, a record
// that cannot be written, and file names that are no valid text.

#include "../unit/printers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// An endless loop that prints one event per pass (with --instant, each wait is printed).
const char* const kEndlessLoop =
    "Lbl：*top\r\n"
    "Wai：[ 1 ] ミリ秒停止する\r\n"
    "Jmp：次はラベル [ top ] から処理を続ける\r\n";

class RunnerProcess : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString writeTask(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("task.vt2"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Writes a file under a name QFile cannot hold: one that is no valid UTF-8. QTemporaryDir
    // cannot remove it either; the caller does.
    static void writeNative(const QByteArray& name, const char* text) {
        std::FILE* file = std::fopen(name.constData(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }

    // Starts the runner; the caller may still set up its channels before it waits.
    void start(QProcess& runner, const QStringList& arguments,
               const QString& program = QStringLiteral(RUNNER_PATH)) {
        runner.setWorkingDirectory(m_dir.path());
        runner.start(program, arguments);
        ASSERT_TRUE(runner.waitForStarted());
    }

    // Waits for the end; a runner that is still running is killed and counts as a failure.
    static void finish(QProcess& runner) {
        if (!runner.waitForFinished(30000)) {
            runner.kill();
            runner.waitForFinished();
            ADD_FAILURE() << "the runner did not finish";
        }
    }

    QTemporaryDir m_dir;
};

struct LengthCase {
    QByteArray bytes;
    int exitCode;
    const char* why;
};

TEST_F(RunnerProcess, RefusesATaskFileOfMoreThan10000Lines) {
    const QByteArray lines = QByteArray("\r\n").repeated(10000);
    const LengthCase cases[] = {
        {lines, 0, "10000 lines, the last one ended"},
        {lines.chopped(2) + "x", 0, "10000 lines, the last one not ended"},
        {QByteArray("\r").repeated(10000), 0, "a carriage return alone ends a line"},
        {lines + "x", 2, "10001 lines"},
        {lines + "\n", 2, "a line feed after the last CR LF starts a line"},
    };
    for (const LengthCase& c : cases) {
        QProcess runner;
        start(runner, {QStringLiteral("--max-lines=0"), writeTask(c.bytes)});
        finish(runner);
        EXPECT_EQ(runner.exitCode(), c.exitCode) << c.why;
        if (c.exitCode != 0) {
            EXPECT_TRUE(runner.readAllStandardError().contains("行を超えています")) << c.why;
        }
    }
}

TEST_F(RunnerProcess, StopsReadingEndlessInputAtItsLimits) {
    // /dev/zero by name and as standard input: one endless line, refused at the byte limit.
    for (const bool asStandardInput : {false, true}) {
        QProcess runner;
        if (asStandardInput)
            runner.setStandardInputFile(QStringLiteral("/dev/zero"));
        start(runner, {asStandardInput ? QStringLiteral("-") : QStringLiteral("/dev/zero")});
        finish(runner);
        EXPECT_EQ(runner.exitCode(), 2) << asStandardInput;
        EXPECT_TRUE(runner.readAllStandardError().contains("16777216 バイト (16 MiB) を超えて"));
    }

    // Lines that keep coming on a pipe that stays open: refused at line 10001, before its end.
    QProcess runner;
    start(runner, {QStringLiteral("-")});
    runner.write(QByteArray("\r\n").repeated(20000));
    finish(runner);
    EXPECT_EQ(runner.exitCode(), 2);
    EXPECT_TRUE(runner.readAllStandardError().contains("10000 行を超えています"));
}

// Each failure ends an endless run: the runner says so and exits with 1.
TEST_F(RunnerProcess, AFailedWriteOfTheRecordEndsTheRunWithStatus1) {
    const QString task = writeTask(kEndlessLoop);
    const QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--instant"), task};

    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    start(full, arguments);
    finish(full);
    EXPECT_EQ(full.exitCode(), 1);
    EXPECT_TRUE(full.readAllStandardError().contains("空き容量がありません"));

    QProcess closed;
    closed.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    start(closed, arguments);
    finish(closed);
    EXPECT_EQ(closed.exitCode(), 1);
    EXPECT_TRUE(closed.readAllStandardError().contains("実行の記録を標準出力に書けません"));

    // A pipe whose reader has gone: no death by SIGPIPE, but the same report.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    QProcess pipe;
    pipe.setChildProcessModifier([writeEnd = ends[1]] { ::dup2(writeEnd, STDOUT_FILENO); });
    start(pipe, arguments);
    ::close(ends[1]);
    finish(pipe);
    EXPECT_EQ(pipe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pipe.exitCode(), 1);
    EXPECT_TRUE(pipe.readAllStandardError().contains("読み手がいなくなりました"));
}

// SIGINT and SIGTERM stop a run like the stop key: what is held is let go of, "stopped" and the
// stores are printed, and the status says which signal it was.
TEST_F(RunnerProcess, ASignalStopsTheRunAndLetsGoOfWhatIsHeld) {
    const QString task = writeTask(
        "Var：変数 [ n ] の準備をする\r\n"
        "Lbl：*top\r\n"
        "Och：[ a ] を自動的に入力する\r\n"
        "Jmp：次はラベル [ top ] から処理を続ける\r\n");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QProcess runner;
        start(runner, {QStringLiteral("--utf8"), task});
        // Into the loop, then at a moment that is as likely as not between a press and a release.
        QByteArray seen;
        while (!seen.contains("key-down 97\n") && runner.waitForReadyRead(10000))
            seen += runner.readAllStandardOutput();
        ASSERT_TRUE(seen.contains("key-down 97\n"));
        ::usleep(20000);
        ::kill(static_cast<pid_t>(runner.processId()), signal);
        finish(runner);
        EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(runner.exitCode(), 128 + signal);
        seen += runner.readAllStandardOutput();
        const QList<QByteArray> lines = seen.split('\n');
        EXPECT_EQ(lines.count("key-down 97"), lines.count("key-up 97"));
        const qsizetype stopped = lines.indexOf("stopped");
        ASSERT_GE(stopped, 1) << seen.toStdString();
        EXPECT_EQ(lines[stopped - 1].left(6), "key-up") << seen.toStdString();
        ASSERT_GT(lines.size(), stopped + 2);
        EXPECT_EQ(lines[stopped + 1], "variables:");
        EXPECT_TRUE(lines[stopped + 2].startsWith("n ")) << "the stores follow";
    }
}

// A real wait at 4 ×: more than a quarter of its time, and far less than the whole.
TEST_F(RunnerProcess, WaitsItsTimeDividedBySpeed) {
    const QString task = writeTask(QStringLiteral(u"Wai：[ 4000 ] ミリ秒停止する\r\n").toUtf8());
    QElapsedTimer timer;
    QProcess runner;
    start(runner, {QStringLiteral("--utf8"), QStringLiteral("--speed"), QStringLiteral("4"), task});
    timer.start();
    finish(runner);
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_GT(elapsed, 1000);
    EXPECT_LT(elapsed, 4000);
}

TEST_F(RunnerProcess, OpensAFileWhoseNameIsNoValidUtf8) {
    const QByteArray name = m_dir.path().toUtf8() + "/task\xff.vt2";
    writeNative(name, "Wai：[ 1 ] ミリ秒停止する\r\n");

    // QProcess would pass the name as UTF-8 text; the shell passes the byte itself.
    QProcess runner;
    start(runner,
          {QStringLiteral("-c"),
           QStringLiteral("exec \"$0\" --utf8 --instant \"$(printf 'task\\377.vt2')\""),
           QStringLiteral(RUNNER_PATH)},
          QStringLiteral("/bin/sh"));
    finish(runner);
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    EXPECT_TRUE(runner.readAllStandardOutput().startsWith("wait 1\n"));
    std::remove(name.constData());
}

}  // namespace

namespace {

// --check reads the file as a run would, recognising UTF-8 as the editor does, and prints
// "FILE:LINE: text" for each finding.
TEST_F(RunnerProcess, ChecksATaskFileInsteadOfRunningIt) {
    struct CheckCase {
        QByteArray bytes;
        int exitCode;
        QStringList findings;  // after "FILE:"
    };
    const CheckCase cases[] = {
        {"Var\xef\xbc\x9a\xe5\xa4\x89\xe6\x95\xb0 [ a ] \xe3\x81\xae\xe6\xba\x96\xe5\x82\x99"
         "\xe3\x82\x92\xe3\x81\x99\xe3\x82\x8b\r\n// a comment\r\n",
         0,
         {}},
        // A byte-order mark: UTF-8 without being told, as the editor reads it.
        {"\xef\xbb\xbfVar\xef\xbc\x9a\xe5\xa4\x89\xe6\x95\xb0 [ a ] \xe3\x81\xae"
         "\xe6\xba\x96\xe5\x82\x99\xe3\x82\x92\xe3\x81\x99\xe3\x82\x8b\r\n",
         0,
         {}},
        {"Fin\xef\xbc\x9a\r\nXyz\r\nJmp\xef\xbc\x9a\xe6\xac\xa1\xe3\x81\xaf\xe3\x83\xa9\xe3\x83\x99"
         "\xe3\x83\xab [ x ] \xe3\x81\x8b\xe3\x82\x89\r\n",
         1,
         {QStringLiteral(u"2: 命令 [ Xyz ] はないため、この行は実行されません"),
          QStringLiteral(u"3: ラベル [ x ] がないため、ジャンプできません")}},
        // A byte that is no character of code page 932 was read as a control character that
        // nothing found.
        {"Var\x81"
         "F\x95\xcf\x90\x94 [ a\xff\xff ] \x82\xcc\x8f\x80\x94\xf5\x82\xf0\x82\xb7\x82\xe9\r\n",
         1,
         {QStringLiteral(u"1: 文字として読めないバイトがあり、「\uFFFD」として読みました")}},
        // Lines ended by LF alone: the whole file is one task line.
        {"// a\nFin\xef\xbc\x9a\n",
         1,
         {QStringLiteral(u"1: 行が CR LF ではなく LF だけで区切られているため、後に続く 1 行は"
                         u"この行の一部になり、実行されません")}},
    };
    for (const CheckCase& c : cases) {
        const QString path = writeTask(c.bytes);
        QProcess runner;
        start(runner, {QStringLiteral("--check"), path});
        finish(runner);
        EXPECT_EQ(runner.exitCode(), c.exitCode);
        QStringList expected;
        for (const QString& finding : c.findings)
            expected.append(path + u':' + finding);
        QStringList printed =
            QString::fromUtf8(runner.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(printed, expected);
    }
}

}  // namespace

namespace {

// Help and the version go to standard output with status 0; every usage error to standard error
// with status 2, before any file is read.
TEST_F(RunnerProcess, ReadsItsOptionsAndRefusesWhatItDoesNotKnow) {
    struct OptionCase {
        const char* why;
        QStringList arguments;
        int exitCode;
        QByteArray out;  // a piece of standard output
        QByteArray err;  // a piece of standard error
    };
    const QString task = writeTask(
        "Wai\xef\xbc\x9a[ 1 ] \xe3\x83\x9f\xe3\x83\xaa\xe7\xa7\x92"
        "\xe5\x81\x9c\xe6\xad\xa2\xe3\x81\x99\xe3\x82\x8b\r\n");
    const OptionCase cases[] = {
        {"--help", {QStringLiteral("--help")}, 0, "使い方: velmorin2-run [オプション] FILE", ""},
        {"help lists the recording too", {QStringLiteral("--help")}, 0, "--record <FILE>", ""},
        {"help lists every option",
         {QStringLiteral("-h")},
         0,
         "--desktop <log|x11|wayland|portal|auto>",
         ""},
        {"--version", {QStringLiteral("--version")}, 0, "velmorin2-run " VELMORIN_VERSION "\n", ""},
        // A spent line budget is not a stop: no "stopped" before the stores.
        {"--max-lines N",
         {QStringLiteral("--max-lines"), QStringLiteral("0"), task},
         0,
         "variables:\nkeep:\n",
         ""},
        {"--max-lines=N and -",
         {QStringLiteral("--max-lines=0"), QStringLiteral("-")},
         0,
         "variables:\nkeep:\n",
         ""},
        {"an unknown option, in Qt's Japanese",
         {QStringLiteral("--fast"), task},
         2,
         "",
         "'fast' は未知のオプションです"},
        {"--max-lines without its number",
         {task, QStringLiteral("--max-lines")},
         2,
         "",
         "'--max-lines' の後の値が欠けています"},
        {"a negative line count",
         {QStringLiteral("--max-lines=-1"), task},
         2,
         "",
         "--max-lines には 0 以上の整数を指定します ('-1' は使えません)"},
        {"an unknown desktop",
         {QStringLiteral("--desktop"), QStringLiteral("mir"), task},
         2,
         "",
         "--desktop には log、x11、wayland、portal、auto のどれかを指定します ('mir' は"},
        {"a flag given a value",
         {QStringLiteral("--utf8=yes"), task},
         2,
         "",
         "'--utf8' の後が予期せぬ値です"},
        {"no file", {QStringLiteral("--utf8")}, 2, "", "タスクファイルが指定されていません"},
        {"two files", {task, QStringLiteral("b.vt2")}, 2, "", "('b.vt2' は余分です)"},
        {"--record is a mode of its own",
         {QStringLiteral("--record"), QStringLiteral("new.vt2"), QStringLiteral("--check")},
         2,
         "",
         "--record と --check は一緒に指定できません"},
        {"a run option with --record",
         {QStringLiteral("--record=new.vt2"), QStringLiteral("--instant")},
         2,
         "",
         "--record と --instant は一緒に指定できません"},
        {"a check runs nothing: no wait to skip",
         {QStringLiteral("--check"), QStringLiteral("--instant"), task},
         2,
         "",
         "--check と --instant は一緒に指定できません"},
        {"a check runs nothing: no desktop to drive",
         {QStringLiteral("--desktop=wayland"), QStringLiteral("--check"), task},
         2,
         "",
         "--check と --desktop は一緒に指定できません"},
        {"a check runs nothing: no line budget",
         {task, QStringLiteral("--check"), QStringLiteral("--max-lines"), QStringLiteral("5")},
         2,
         "",
         "--check と --max-lines は一緒に指定できません"},
        {"a check runs nothing: no wait to speed up",
         {QStringLiteral("--check"), QStringLiteral("--speed=2"), task},
         2,
         "",
         "--check と --speed は一緒に指定できません"},
        {"a speed of 0",
         {QStringLiteral("--speed"), QStringLiteral("0"), task},
         2,
         "",
         "--speed には 0.1 から 100 までの倍率を指定します ('0' は使えません)"},
        {"a speed of 0.09",
         {QStringLiteral("--speed"), QStringLiteral("0.09"), task},
         2,
         "",
         "--speed には 0.1 から 100 までの倍率を指定します ('0.09' は使えません)"},
        {"a speed of 101",
         {QStringLiteral("--speed"), QStringLiteral("101"), task},
         2,
         "",
         "--speed には 0.1 から 100 までの倍率を指定します ('101' は使えません)"},
        {"a speed of abc",
         {QStringLiteral("--speed"), QStringLiteral("abc"), task},
         2,
         "",
         "--speed には 0.1 から 100 までの倍率を指定します ('abc' は使えません)"},
        {"--record takes no task file",
         {QStringLiteral("--record"), QStringLiteral("new.vt2"), task},
         2,
         "",
         "ファイルを取りません"},
        {"a recording option without --record",
         {QStringLiteral("--append"), task},
         2,
         "",
         "--append は --record と一緒に指定します"},
        {"a countdown that is no number",
         {QStringLiteral("--record"), QStringLiteral("new.vt2"), QStringLiteral("--record-delay"),
          QStringLiteral("3s")},
         2,
         "",
         "--record-delay には 0 から 3600 までの整数 (秒) を指定します ('3s' は使えません)"},
    };
    for (const OptionCase& c : cases) {
        QProcess runner;
        runner.setStandardInputFile(task);
        start(runner, c.arguments);
        finish(runner);
        EXPECT_EQ(runner.exitCode(), c.exitCode) << c.why;
        const QByteArray out = runner.readAllStandardOutput();
        const QByteArray err = runner.readAllStandardError();
        EXPECT_TRUE(out.contains(c.out)) << c.why << ": " << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << c.why << ": " << err.toStdString();
        if (c.exitCode == 2) {
            EXPECT_TRUE(out.isEmpty()) << c.why;
            EXPECT_TRUE(err.contains("使い方は 'velmorin2-run --help' で表示されます")) << c.why;
        }
    }
}

}  // namespace

namespace {

// A loop that keeps doubling a string ends at the value limit with a message and status 1,
// the record and the stores still printed. The line budget ends the run right after the first
// line that passes the limit.
TEST_F(RunnerProcess, AValuePastItsLimitEndsTheRunWithStatus1) {
    const QString task =
        writeTask(QStringLiteral(u"Var：変数 [ s ] の準備をする\r\n"
                                 u"Mov：変数 [ s ] の値を、文字列 [ \"ab\" ] に変更する\r\n"
                                 u"Lbl：*top\r\n"
                                 u"Psh：変数 [ s ] の値を、変数保管庫の [ 0 ] 段目に置く\r\n"
                                 u"Cat：変数保管庫の [ 0 ] 段目に文字列 [ s ] を追加\r\n"
                                 u"Pop：変数保管庫 [ 0 ] 段目の値を変数 [ s ] で受け取る\r\n"
                                 u"Jmp：次はラベル [ top ] から処理を続ける\r\n")
                      .toUtf8());
    // The 23rd Cat would make a value of 2^24 + 2 characters, its quotes included: line
    // 3 + 4 × 22 + 2.
    QProcess runner;
    start(runner, {QStringLiteral("--max-lines=93"), task});
    finish(runner);
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 1);
    const QList<QByteArray> lines = runner.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(
        QString::fromUtf8(lines[0]),
        QStringLiteral(u"message: 値が長すぎるため（上限は16777216文字）、ここで実行を終えます"));
    EXPECT_EQ(lines[1], "stopped");
    EXPECT_EQ(lines[2], "variables:");
    EXPECT_EQ(lines[3].size(), qsizetype{10} + 2 + (qsizetype{1} << 23)) << "s keeps 2^23";
}

// A macro that keeps copies of a growing text, each one distinct and 8 Mi characters long: the
// run ends at the line that would pass the stores' total, with the message, the record and
// status 1, as the value limit ends it, and in bounded memory (1 GiB of address space; the
// hundred copies alone would need 1.6 GB).
TEST_F(RunnerProcess, ManyLongValuesEndTheRunAtTheStoresTotalWithStatus1) {
    QByteArray task =
        "Var：変数 [ s ] の準備をする\r\n"
        "Mov：変数 [ s ] の値を、文字列 [ \"ab\" ] に変更する\r\n";
    for (int i = 0; i < 22; ++i) {
        task +=
            "Psh：変数 [ s ] の値を、変数保管庫の [ 0 ] 段目に置く\r\n"
            "Cat：変数保管庫の [ 0 ] 段目に文字列 [ s ] を追加\r\n"
            "Pop：変数保管庫 [ 0 ] 段目の値を変数 [ s ] で受け取る\r\n";
    }
    for (int i = 0; i < 100; ++i) {
        const QByteArray name = "v" + QByteArray::number(i);
        task += "Var：変数 [ " + name +
                " ] の準備をする\r\n"
                "Cat：変数保管庫の [ 0 ] 段目に文字列 [ \"x\" ] を追加\r\n"
                "Pop：変数保管庫 [ 0 ] 段目の値を変数 [ " +
                name + " ] で受け取る\r\n";
    }
    QProcess runner;
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow memory is address space too
    runner.setChildProcessModifier([] {
        const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
        setrlimit(RLIMIT_AS, &limit);
    });
#endif
    start(runner, {writeTask(task)});
    finish(runner);
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 1) << runner.readAllStandardError().toStdString();
    const QList<QByteArray> lines = runner.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(QString::fromUtf8(lines[0]),
              QStringLiteral(u"message: 変数と変数保管庫の値が合わせて長すぎるため"
                             u"（上限は合計67108864文字）、ここで実行を終えます"));
    EXPECT_EQ(lines[1], "stopped");
    EXPECT_EQ(lines[2], "variables:");
    // What the stores hold together, their 10-character labels aside; the copies made before
    // the limit are there, each one long.
    qint64 held = 0;
    int longCopies = 0;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (lines[i] == "keep:" || lines[i].isEmpty())
            continue;
        held += QString::fromUtf8(lines[i]).size() - 10;
        longCopies += lines[i].startsWith('v') && lines[i].size() > (qsizetype{1} << 23);
    }
    EXPECT_LE(held, qint64{64} << 20);
    EXPECT_GE(longCopies, 4);
}

// Whatever is recorded, an existing file is never emptied: without --append it is refused
// before anything is recorded, and with --append one that cannot be read is refused too.
TEST_F(RunnerProcess, ARecordingNeverOverwritesAnExistingFile) {
    struct RecordCase {
        const char* why;
        QByteArray bytes;
        QStringList options;
        QByteArray err;
    };
    const RecordCase cases[] = {
        {"an existing task file", "Wai\xef\xbc\x9a[ 1 ]\r\n", {}, "は既にあるため、書き換えません"},
        {"an empty one", "", {}, "は既にあるため、書き換えません"},
        {"--append onto a file longer than a task list",
         QByteArray("\r\n").repeated(10001),
         {QStringLiteral("--append")},
         "は作業リストに入る 10000 行を超えています"},
    };
    for (const RecordCase& c : cases) {
        const QString path = writeTask(c.bytes);
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No display to record: the refusal comes first.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        runner.setProcessEnvironment(environment);
        start(runner, QStringList{QStringLiteral("--record"), path} + c.options);
        finish(runner);
        EXPECT_EQ(runner.exitCode(), 2) << c.why;
        const QByteArray err = runner.readAllStandardError();
        EXPECT_TRUE(err.contains(c.err)) << c.why << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QFile::encodeName(path))) << c.why << ": names the file";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes) << c.why;
    }
}

// A name that is no valid UTF-8 is the name the recording checks and writes: decoded, it was
// another name, so an existing file passed the check and a new one was made beside it.
TEST_F(RunnerProcess, ARecordingChecksTheNameItWasGiven) {
    const QByteArray name = m_dir.path().toUtf8() + "/bad\xff.vt2";
    writeNative(name, "Wai\xef\xbc\x9a[ 1 ]\r\n");
    for (const char* form : {"--record ", "--record="}) {
        QProcess runner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        runner.setProcessEnvironment(environment);
        // QProcess would pass the name as UTF-8 text; the shell passes the byte itself.
        start(runner,
              {QStringLiteral("-c"),
               QStringLiteral("exec \"$0\" --record-delay 0 %1\"$(printf 'bad\\377.vt2')\"")
                   .arg(QLatin1String(form)),
               QStringLiteral(RUNNER_PATH)},
              QStringLiteral("/bin/sh"));
        finish(runner);
        EXPECT_EQ(runner.exitCode(), 2) << form;
        EXPECT_TRUE(runner.readAllStandardError().contains("は既にあるため、書き換えません"))
            << form;
    }
    std::remove(name.constData());
}

}  // namespace
