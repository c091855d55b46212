#include "app/runnercli.h"

#include "app/commandline.h"
#include "app/recordcli.h"
#include "app/runneroptions.h"
#include "app/runrequests.h"
#include "engine/taskrunner.h"
#include "language/checker.h"
#include "language/keepstore.h"
#include "language/taskcodec.h"
#include "language/variabletable.h"
#include "platform/localmachine.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"
#include "platform/session/desktopsession.h"
#include "platform/taskdisk.h"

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
constexpr int kNotDone = 1;
constexpr int kUsageError = 2;

using Options = RunnerOptions;

// Writes each event as one UTF-8 line as it happens, so a long run shows its progress. The
// first write that fails ends the record: nothing more is written, and whoever listens is told.
class StreamSink final : public EventSink {
public:
    explicit StreamSink(std::FILE* out) : m_out(out) {}

    void record(const QString& event) override {
        if (m_error != 0)
            return;
        m_pending.append(event.toUtf8()).append('\n');
        // Another program may be watching the record while the run goes on, hence the flush.
        if (!m_gathering || m_pending.size() >= kGatheredBytes)
            writePending();
    }

    // Until release(), lines are gathered and written together: the stores at a run's end are
    // thousands of short lines, and a write (and a reader's wake-up) for each costs more than
    // the lines themselves.
    void gather() { m_gathering = true; }
    void release() {
        m_gathering = false;
        if (!m_pending.isEmpty())
            writePending();
    }

    void setOnFailure(std::function<void()> onFailure) { m_onFailure = std::move(onFailure); }
    // The errno of the write that failed, 0 while every write has succeeded.
    int error() const { return m_error; }

private:
    // What is gathered before it is written all the same, so the stores need no second copy.
    static constexpr qsizetype kGatheredBytes = qsizetype{1} << 20;

    void writePending() {
        const auto size = static_cast<std::size_t>(m_pending.size());
        errno = 0;
        const bool written =
            std::fwrite(m_pending.constData(), 1, size, m_out) == size && std::fflush(m_out) == 0;
        m_pending.resize(0);
        if (!written) {
            m_error = errno != 0 ? errno : EIO;
            if (m_onFailure)
                m_onFailure();
        }
    }

    std::FILE* m_out;
    QByteArray m_pending;
    bool m_gathering = false;
    int m_error = 0;
    std::function<void()> m_onFailure;
};

// How the run ended, then the stores. A value may hold a line feed or a terminal's escape;
// escaped, it can neither pass for a record line of its own nor reach the terminal as a command.
void recordEnd(StreamSink& sink, RunOutcome outcome, const VariableTable& vars,
               const KeepStore& keep) {
    if (outcome == RunOutcome::StopAsked || outcome == RunOutcome::ValueTooLong)
        sink.record(QStringLiteral("stopped"));
    sink.gather();
    sink.record(QStringLiteral("variables:"));
    for (const QString& row : vars.displayRows())
        sink.record(escapeForRecord(row));
    sink.record(QStringLiteral("keep:"));
    for (const QString& row : keep.rows())
        sink.record(escapeForRecord(row));
    sink.release();
}

void printError(std::FILE* err, const QString& text) {
    std::fprintf(err, "velmorin2-run: %s\n", text.toLocal8Bit().constData());
}

// Prints each finding as "FILE:LINE: text"; 0 when there is none, 1 when there are findings or
// they could not all be written.
int printFindings(const QString& name, const QStringList& lines, std::FILE* out, std::FILE* err) {
    const std::vector<checker::Finding> findings = checker::check(lines);
    StreamSink sink(out);
    for (const checker::Finding& finding : findings)
        sink.record(escapeForRecord(
            QStringLiteral("%1:%2: %3").arg(name).arg(finding.line + 1).arg(finding.text)));
    if (sink.error() != 0) {
        printError(err, QStringLiteral(u"検査結果を標準出力に書けません: %1")
                            .arg(commandline::systemError(sink.error())));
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
// first line that needs the desktop stops the run with the reason. `velmorin2 --stop` and the
// rest reach the run through the registry, and on X the program's stop key stops it too. The
// application object APP is made here, and outlives REQUESTS, whose listener it serves.
template <typename Run>
std::optional<RunOutcome> runOnDesktop(const Options& options,
                                       std::unique_ptr<QCoreApplication>& app,
                                       RunRequests& requests, EventSink& sink, std::FILE* err,
                                       const Run& run) {
    static char programName[] = "velmorin2-run";
    static char platformOption[] = "-platform";
    static char platformName[] = "xcb";
    static char* fakeArgv[] = {programName, platformOption, platformName, nullptr};
    // The application keeps a reference to it.
    static int fakeArgc;
    fakeArgc = 1;
    // The toolkit ends the process when it finds no X display, so it starts only once the
    // desktop is open; a backend that needs the event loop before that asks for it.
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
    LocalMachine realMachine;
    LogMachine machine(sink, &realMachine);
    // Waits run in the event loop, so the clipboard keeps answering other programs and the
    // registry's requests arrive.
    RecordingUser user(sink, options.waits == RecordingUser::Waits::Instant
                                 ? RecordingUser::Waits::Instant
                                 : RecordingUser::Waits::EventLoop);
    requests.listen(session.choice.can);
    requests.grabStopKey();
    const RunOutcome outcome = run(desktop, machine, user);
    // The record is out; the stop key's release is taken before the grab ends with the process.
    requests.releaseStopKeyBeforeExit();
    // Text a Cls left on the clipboard stays there once the runner has ended.
    keepClipboardAfterExit(session);
    return outcome;
}

}  // namespace

int runCommandLine(const QByteArrayList& arguments, std::FILE* in, std::FILE* out, std::FILE* err) {
    const commandline::Parsed<Options> parsed = parseRunnerCommandLine(arguments);
    if (parsed.request != commandline::Request::Proceed)
        return commandline::answer(parsed.request, parsed.text, out, err);
    if (parsed.options.mode == Options::Mode::Record)
        return recordCommandLine(parsed.options, out, err);
    const Options* options = &parsed.options;
    const std::optional<taskcodec::Encoding> encoding = options->encoding;
    taskdisk::ReadResult read = options->file == "-"
                                    ? taskdisk::readDescriptor(fileno(in), encoding)
                                    : taskdisk::readFile(options->file, encoding);
    const QString name = QFile::decodeName(options->file);
    if (read.problem != taskdisk::ReadProblem::None) {
        printError(err, commandline::readProblem(name, read));
        return kUsageError;
    }
    if (options->mode == Options::Mode::Check)
        return printFindings(name, read.lines, out, err);

    LineListSource tasks(std::move(read.lines));
    VariableTable vars;
    KeepStore keep;
    StreamSink sink(out);
    RunOptions runOptions;
    runOptions.maxLines = options->maxLines;
    runOptions.speed = options->speed;
    RunControl control;
    std::unique_ptr<QCoreApplication> app;
    // A signal stops the run before its next line, from the handler itself; the stores are
    // printed and the exit status names the signal.
    RunRequests requests(control,
                         {.program = "velmorin2-run",
                          .unreachable = QStringLiteral(u"velmorin2 --stop はこの実行に届きません"),
                          .onSignal = ControlRequest::Stop,
                          .err = err});
    std::optional<RunOutcome> outcome;
    bool fellShort = false;
    // A record nobody can read any more ends the run: what follows would go unseen. The record
    // ends with the stores.
    const auto run = [&](Desktop& desktop, Machine& machine, UserInteraction& user) {
        TaskRunner runner(tasks, vars, keep, desktop, machine, user, nullptr, systemClock(),
                          &control);
        sink.setOnFailure([&runner] { runner.requestEnd(); });
        const RunOutcome result = runner.run(runOptions);
        sink.setOnFailure({});
        fellShort = runner.fellShort();
        recordEnd(sink, result, vars, keep);
        return result;
    };

    if (options->desktop != DesktopRequest::Log) {
        outcome = runOnDesktop(*options, app, requests, sink, err, run);
        if (!outcome)
            return kUsageError;
    } else {
        LogDesktop desktop(sink);
        LogMachine machine(sink);
        RecordingUser user(sink, options->waits);
        outcome = run(desktop, machine, user);
    }
    if (sink.error() != 0) {
        printError(err, QStringLiteral(u"実行の記録を標準出力に書けません: %1")
                            .arg(commandline::systemError(sink.error())));
        return kWriteError;
    }
    switch (*outcome) {
        case RunOutcome::StopAsked:
            // As a shell reports a program a signal ended; the stop key and --stop count as an
            // interrupt.
            return 128 + (RunRequests::signalled() != 0 ? RunRequests::signalled() : SIGINT);
        case RunOutcome::DesktopRefused:
        case RunOutcome::ValueTooLong:
            // Something was not done: a script must not read it as success.
            return kNotDone;
        case RunOutcome::Empty:
        case RunOutcome::Cancelled:
        case RunOutcome::Finished:
        case RunOutcome::Ended:
        case RunOutcome::LineBudgetSpent:
            break;
    }
    // The run went on past a Dst or Cls the desktop could not do, but not all was done.
    return fellShort ? kNotDone : 0;
}

}  // namespace velmorin
