#include "app/runnercli.h"

#include "app/stopsignals.h"
#include "engine/taskrunner.h"
#include "language/checker.h"
#include "language/keepstore.h"
#include "language/taskfile.h"
#include "language/variabletable.h"
#include "platform/log/logdesktop.h"
#include "platform/log/recordinguser.h"
#include "platform/taskfiles.h"
#include "platform/x11/stopkey.h"
#include "platform/x11/x11desktop.h"

#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

namespace velmorin {

namespace {

constexpr int kWriteError = 1;
constexpr int kFindings = 1;
constexpr int kUsageError = 2;

const char* const kUsage =
    "usage: velmorin2-run [--utf8] [--instant] [--max-lines N] [--desktop log|x11] FILE\n"
    "       velmorin2-run --check [--utf8] FILE\n"
    "       (FILE - reads standard input; a task file holds at most 10000 lines and 16 MiB)";

enum class DesktopKind { Log, X11 };

struct Options {
    taskfile::Encoding encoding = taskfile::Encoding::CodePage932;
    RecordingUser::Waits waits = RecordingUser::Waits::Sleep;
    DesktopKind desktop = DesktopKind::Log;
    std::optional<qint64> maxLines;
    // Report the lines that will not do what they seem to, instead of running.
    bool check = false;
    // The name as the system gave it: a name that is not valid UTF-8 must still open.
    QByteArray file;
};

// Writes each event as one UTF-8 line as it happens, so a long run shows its progress. The
// first write that fails ends the record: nothing more is written, and whoever listens is told.
class StreamSink final : public EventSink {
public:
    explicit StreamSink(std::FILE* out) : m_out(out) {}

    void record(const QString& event) override {
        if (m_error != 0)
            return;
        const QByteArray bytes = event.toUtf8();
        const auto size = static_cast<std::size_t>(bytes.size());
        errno = 0;
        // Another program may be watching the record while the run goes on, hence the flush.
        if (std::fwrite(bytes.constData(), 1, size, m_out) != size ||
            std::fputc('\n', m_out) == EOF || std::fflush(m_out) == EOF) {
            m_error = errno != 0 ? errno : EIO;
            if (m_onFailure)
                m_onFailure();
        }
    }

    void setOnFailure(std::function<void()> onFailure) { m_onFailure = std::move(onFailure); }
    // The errno of the write that failed, 0 while every write has succeeded.
    int error() const { return m_error; }

private:
    std::FILE* m_out;
    int m_error = 0;
    std::function<void()> m_onFailure;
};

// The value of an option given as "--name value" or "--name=value"; nothing when it is missing.
std::optional<QString> optionValue(const QByteArrayList& arguments, qsizetype& i) {
    const QString argument = QFile::decodeName(arguments[i]);
    if (argument.contains(u'='))
        return argument.section(u'=', 1);
    if (i + 1 < arguments.size())
        return QFile::decodeName(arguments[++i]);
    return std::nullopt;
}

std::optional<Options> parse(const QByteArrayList& arguments, QString& error) {
    Options options;
    bool fileSeen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = QFile::decodeName(arguments[i]);
        if (argument == u"--utf8") {
            options.encoding = taskfile::Encoding::Utf8;
        } else if (argument == u"--check") {
            options.check = true;
        } else if (argument == u"--instant") {
            options.waits = RecordingUser::Waits::Instant;
        } else if (argument == u"--max-lines" || argument.startsWith(u"--max-lines=")) {
            const std::optional<QString> given = optionValue(arguments, i);
            if (!given) {
                error = QStringLiteral("--max-lines needs a number");
                return std::nullopt;
            }
            const QString& value = *given;
            bool ok = false;
            const qint64 lines = value.toLongLong(&ok);
            if (!ok || lines < 0) {
                error = QStringLiteral("--max-lines needs a whole number of 0 or more, not '%1'")
                            .arg(value);
                return std::nullopt;
            }
            options.maxLines = lines;
        } else if (argument == u"--desktop" || argument.startsWith(u"--desktop=")) {
            const QString value = optionValue(arguments, i).value_or(QString());
            if (value == u"log") {
                options.desktop = DesktopKind::Log;
            } else if (value == u"x11") {
                options.desktop = DesktopKind::X11;
            } else {
                error = QStringLiteral("--desktop takes log or x11, not '%1'").arg(value);
                return std::nullopt;
            }
        } else if (argument.startsWith(u"--") || (argument.startsWith(u'-') && argument != u"-")) {
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return std::nullopt;
        } else if (fileSeen) {
            error = QStringLiteral("only one task file can be run, got '%1' too").arg(argument);
            return std::nullopt;
        } else {
            options.file = arguments[i];
            fileSeen = true;
        }
    }
    if (!fileSeen) {
        error = QStringLiteral("no task file given");
        return std::nullopt;
    }
    return options;
}

// What went wrong with the task file, for standard error.
QString readProblem(const QString& name, const taskfiles::ReadResult& read) {
    switch (read.problem) {
        case taskfiles::ReadProblem::None:
            break;
        case taskfiles::ReadProblem::CannotOpen:
        case taskfiles::ReadProblem::CannotRead:
            return QStringLiteral("cannot read '%1': %2")
                .arg(name, QString::fromLocal8Bit(std::strerror(read.systemError)));
        case taskfiles::ReadProblem::TooLarge:
            return QStringLiteral(
                       "'%1' is larger than %2 bytes (16 MiB), more than a task file of "
                       "%3 lines needs")
                .arg(name)
                .arg(taskfile::kMaxFileBytes)
                .arg(taskfile::kMaxLines);
        case taskfiles::ReadProblem::TooManyLines:
            return QStringLiteral("'%1' has more than %2 lines, the most a task list holds")
                .arg(name)
                .arg(taskfile::kMaxLines);
    }
    return {};
}

// Prints each finding as "FILE:LINE: text"; 0 when there is none, 1 when there are findings or
// they could not all be written.
int printFindings(const QString& name, const QStringList& lines, std::FILE* out, std::FILE* err) {
    const std::vector<checker::Finding> findings = checker::check(lines);
    StreamSink sink(out);
    for (const checker::Finding& finding : findings)
        sink.record(QStringLiteral("%1:%2: %3").arg(name).arg(finding.line + 1).arg(finding.text));
    if (sink.error() != 0) {
        std::fprintf(err, "velmorin2-run: cannot write the findings to standard output: %s\n",
                     std::strerror(sink.error()));
        return kWriteError;
    }
    return findings.empty() ? 0 : kFindings;
}

void fail(std::FILE* err, const QString& message) {
    std::fprintf(err, "velmorin2-run: %s\n%s\n", message.toLocal8Bit().constData(), kUsage);
}

}  // namespace

int runCommandLine(const QByteArrayList& arguments, std::FILE* in, std::FILE* out, std::FILE* err) {
    QString error;
    const std::optional<Options> options = parse(arguments, error);
    if (!options) {
        fail(err, error);
        return kUsageError;
    }
    const std::optional<taskfile::Encoding> encoding = options->encoding;
    taskfiles::ReadResult read = options->file == "-"
                                     ? taskfiles::readDescriptor(fileno(in), encoding)
                                     : taskfiles::readFile(options->file, encoding);
    const QString name = QFile::decodeName(options->file);
    if (read.problem != taskfiles::ReadProblem::None) {
        std::fprintf(err, "velmorin2-run: %s\n", readProblem(name, read).toLocal8Bit().constData());
        return kUsageError;
    }
    if (options->check)
        return printFindings(name, read.lines, out, err);

    LineListSource tasks(std::move(read.lines));
    VariableTable vars;
    KeepStore keep;
    StreamSink sink(out);
    RunOptions runOptions;
    runOptions.maxLines = options->maxLines;
    RunOutcome outcome;
    // A record nobody can read any more ends the run: what follows would go unseen.
    const auto run = [&](Desktop& desktop, UserInteraction& user, StopKey* stopKey = nullptr) {
        TaskRunner runner(tasks, vars, keep, desktop, user);
        const StopSignals stopOnSignal(runner.control());
        if (stopKey) {
            stopKey->setOnPress([&runner] { runner.control().requestStop(); });
            for (const QString& problem : stopKey->grab())
                std::fprintf(err, "velmorin2-run: %s\n", problem.toLocal8Bit().constData());
        }
        sink.setOnFailure([&runner] { runner.requestEnd(); });
        const RunOutcome result = runner.run(runOptions);
        sink.setOnFailure({});
        return result;
    };

    if (options->desktop == DesktopKind::X11) {
        // The X connection is tried first: the toolkit ends the process when it finds no display.
        X11Desktop x11;
        if (!x11.valid()) {
            std::fprintf(err, "velmorin2-run: cannot open the X display (is DISPLAY set?)\n");
            return kUsageError;
        }
        // The clipboard needs the toolkit's event loop, so waits run in it.
        static char programName[] = "velmorin2-run";
        static char platformOption[] = "-platform";
        static char platformName[] = "xcb";
        static char* fakeArgv[] = {programName, platformOption, platformName, nullptr};
        int fakeArgc = 3;
        QGuiApplication app(fakeArgc, fakeArgv);
        LogDesktop desktop(sink, &x11);
        RecordingUser user(sink, options->waits == RecordingUser::Waits::Instant
                                     ? RecordingUser::Waits::Instant
                                     : RecordingUser::Waits::EventLoop);
        StopKey stopKey;
        outcome = run(desktop, user, &stopKey);
    } else {
        LogDesktop desktop(sink);
        RecordingUser user(sink, options->waits);
        outcome = run(desktop, user);
    }
    if (outcome == RunOutcome::Stopped || outcome == RunOutcome::Halted)
        sink.record(QStringLiteral("stopped"));

    // A value may hold a line feed; escaped, it cannot pass for a record line of its own.
    sink.record(QStringLiteral("variables:"));
    for (const QString& row : vars.displayRows())
        sink.record(escapeLineBreaks(row));
    sink.record(QStringLiteral("keep:"));
    for (const QString& row : keep.rows())
        sink.record(escapeLineBreaks(row));
    if (sink.error() != 0) {
        std::fprintf(err, "velmorin2-run: cannot write the record to standard output: %s\n",
                     std::strerror(sink.error()));
        return kWriteError;
    }
    // As a shell reports a program a signal ended; the stop key counts as an interrupt.
    if (outcome == RunOutcome::Halted)
        return 128 + (StopSignals::received() != 0 ? StopSignals::received() : SIGINT);
    return 0;
}

}  // namespace velmorin
