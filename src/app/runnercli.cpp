#include "app/runnercli.h"

#include "app/commandline.h"
#include "app/stopsignals.h"
#include "engine/taskrunner.h"
#include "language/checker.h"
#include "language/keepstore.h"
#include "language/taskfile.h"
#include "language/variabletable.h"
#include "platform/log/logdesktop.h"
#include "platform/log/recordinguser.h"
#include "platform/session/desktopsession.h"
#include "platform/taskfiles.h"
#include "platform/x11/stopkey.h"

#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace velmorin {

namespace {

constexpr int kWriteError = 1;
constexpr int kFindings = 1;
constexpr int kUsageError = 2;

struct Options {
    taskfile::Encoding encoding = taskfile::Encoding::CodePage932;
    RecordingUser::Waits waits = RecordingUser::Waits::Sleep;
    DesktopRequest desktop = DesktopRequest::Log;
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

// The bytes of the argument that the parser read as FILE: a name need not be valid in the
// locale's encoding, and decoding it would change it.
QByteArray fileBytes(const QByteArrayList& arguments, const QString& file) {
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        if (QFile::decodeName(arguments[i]) == file)
            return arguments[i];
    }
    return QFile::encodeName(file);
}

commandline::Parsed<Options> parse(const QByteArrayList& arguments) {
    commandline::Parsed<Options> parsed;
    commandline::Parser parser(
        QStringLiteral("velmorin2-run"),
        QStringLiteral(
            "Runs a Velmorin２ task file without windows and prints, one line each, what "
            "it does; then the variable table and the keep store.\n"
            "FILE - reads standard input; a task file holds at most 10000 lines and "
            "16 MiB."));
    QCommandLineParser& qt = parser.qt();
    const QCommandLineOption utf8(QStringLiteral("utf8"),
                                  QStringLiteral("Read FILE as UTF-8 instead of code page 932."));
    const QCommandLineOption instant(QStringLiteral("instant"),
                                     QStringLiteral("Print each wait and return at once."));
    const QCommandLineOption maxLines(QStringLiteral("max-lines"),
                                      QStringLiteral("Stop once N lines have run."),
                                      QStringLiteral("N"));
    const QCommandLineOption desktop(QStringLiteral("desktop"),
                                     QStringLiteral("Record only (log, the default), or also act "
                                                    "on the desktop: x11, wayland (wlroots), "
                                                    "portal, or auto (as the program chooses)."),
                                     QStringLiteral("log|x11|wayland|portal|auto"));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Print the lines that will not do what they seem to; run nothing."));
    for (const QCommandLineOption& option : {utf8, instant, maxLines, desktop, check})
        qt.addOption(option);
    qt.addPositionalArgument(QStringLiteral("FILE"),
                             QStringLiteral("The task file, - for standard input."));

    QStringList decoded{QStringLiteral("velmorin2-run")};
    for (const QByteArray& argument : arguments)
        decoded.append(QFile::decodeName(argument));
    const auto refuse = [&](const QString& message) {
        parsed.request = parser.fail(message);
        parsed.text = parser.text();
        return parsed;
    };
    parsed.request = parser.parse(decoded);
    parsed.text = parser.text();
    if (parsed.request != commandline::Request::Proceed)
        return parsed;

    Options& options = parsed.options;
    if (qt.isSet(utf8))
        options.encoding = taskfile::Encoding::Utf8;
    if (qt.isSet(instant))
        options.waits = RecordingUser::Waits::Instant;
    options.check = qt.isSet(check);
    if (qt.isSet(maxLines)) {
        const QString value = qt.value(maxLines);
        bool ok = false;
        const qint64 lines = value.toLongLong(&ok);
        if (!ok || lines < 0)
            return refuse(QStringLiteral("--max-lines needs a whole number of 0 or more, not '%1'")
                              .arg(value));
        options.maxLines = lines;
    }
    if (qt.isSet(desktop)) {
        const QString value = qt.value(desktop);
        const std::optional<DesktopRequest> request = desktopRequestNamed(value);
        if (!request)
            return refuse(
                QStringLiteral("--desktop takes log, x11, wayland, portal or auto, not '%1'")
                    .arg(value));
        options.desktop = *request;
    }
    const QStringList files = qt.positionalArguments();
    if (files.isEmpty())
        return refuse(QStringLiteral("no task file given"));
    if (files.size() > 1)
        return refuse(QStringLiteral("only one task file can be run, got '%1' too").arg(files[1]));
    options.file = fileBytes(arguments, files[0]);
    return parsed;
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

// The platform a backend asked for by name runs on; auto takes the session's own.
QString platformFor(DesktopRequest request) {
    switch (request) {
        case DesktopRequest::X11:
            return QStringLiteral("xcb");
        case DesktopRequest::Wayland:
        case DesktopRequest::Portal:
            return QStringLiteral("wayland");
        case DesktopRequest::Log:
        case DesktopRequest::Auto:
            break;
    }
    return platformForEnvironment(
        qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
        qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"));
}

// Runs on the real desktop, recording as the log desktop does. A backend asked for by name that
// the session does not offer is a usage error; with auto, a session nothing drives runs, and the
// first line that needs the desktop stops the run with the reason.
template <typename Run>
std::optional<RunOutcome> runOnDesktop(const Options& options, EventSink& sink, std::FILE* err,
                                       const Run& run) {
    static char programName[] = "velmorin2-run";
    static char platformOption[] = "-platform";
    static char platformName[] = "xcb";
    static char* fakeArgv[] = {programName, platformOption, platformName, nullptr};
    int fakeArgc = 1;
    // The toolkit ends the process when it finds no X display, so it starts only once the
    // desktop is open; a backend that needs the event loop before that asks for it.
    std::unique_ptr<QCoreApplication> app;
    DesktopHooks hooks;
    hooks.needEventLoop = [&] { app = std::make_unique<QCoreApplication>(fakeArgc, fakeArgv); };
    DesktopSession session = openDesktop(options.desktop, platformFor(options.desktop), hooks);
    if (options.desktop != DesktopRequest::Auto &&
        session.choice.backend == DesktopBackend::Unavailable) {
        std::fprintf(err, "velmorin2-run: %s\n",
                     wholeReason(session.choice).toLocal8Bit().constData());
        return std::nullopt;
    }
    if (!app && session.choice.can.clipboardNeedsGui) {
        fakeArgc = 3;
        app = std::make_unique<QGuiApplication>(fakeArgc, fakeArgv);
    } else if (!app) {
        app = std::make_unique<QCoreApplication>(fakeArgc, fakeArgv);
    }
    LogDesktop desktop(sink, session.desktop.get());
    // Waits run in the event loop, so the clipboard keeps answering other programs.
    RecordingUser user(sink, options.waits == RecordingUser::Waits::Instant
                                 ? RecordingUser::Waits::Instant
                                 : RecordingUser::Waits::EventLoop);
    // On X the program's stop key stops the runner too.
    if (session.choice.can.globalStopKey) {
        StopKey stopKey;
        return run(desktop, user, &stopKey);
    }
    return run(desktop, user, nullptr);
}

}  // namespace

int runCommandLine(const QByteArrayList& arguments, std::FILE* in, std::FILE* out, std::FILE* err) {
    const commandline::Parsed<Options> parsed = parse(arguments);
    if (parsed.request != commandline::Request::Proceed)
        return commandline::answer(parsed.request, parsed.text, out, err);
    const Options* options = &parsed.options;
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
    std::optional<RunOutcome> outcome;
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

    if (options->desktop != DesktopRequest::Log) {
        outcome = runOnDesktop(*options, sink, err, run);
        if (!outcome)
            return kUsageError;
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
