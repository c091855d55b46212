#include "app/runnercli.h"

#include "engine/taskrunner.h"
#include "language/keepstore.h"
#include "language/taskfile.h"
#include "language/variabletable.h"
#include "platform/log/logdesktop.h"
#include "platform/log/recordinguser.h"
#include "platform/x11/x11desktop.h"

#include <QFile>
#include <QGuiApplication>

#include <optional>

namespace velmorin {

namespace {

constexpr int kUsageError = 2;

const char* const kUsage =
    "usage: velmorin2-run [--utf8] [--instant] [--max-lines N] [--desktop log|x11] FILE\n"
    "       (FILE - reads standard input)";

enum class DesktopKind { Log, X11 };

struct Options {
    taskfile::Encoding encoding = taskfile::Encoding::CodePage932;
    RecordingUser::Waits waits = RecordingUser::Waits::Sleep;
    DesktopKind desktop = DesktopKind::Log;
    std::optional<qint64> maxLines;
    QString file;
};

// Writes each event as one UTF-8 line as it happens, so a long run shows its progress.
class StreamSink final : public EventSink {
public:
    explicit StreamSink(std::FILE* out) : m_out(out) {}
    void record(const QString& event) override {
        const QByteArray bytes = event.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), m_out);
        std::fputc('\n', m_out);
        // Another program may be watching the record while the run goes on.
        std::fflush(m_out);
    }

private:
    std::FILE* m_out;
};

// The value of an option given as "--name value" or "--name=value"; nothing when it is missing.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i) {
    const QString& argument = arguments[i];
    if (argument.contains(u'='))
        return argument.section(u'=', 1);
    if (i + 1 < arguments.size())
        return arguments[++i];
    return std::nullopt;
}

std::optional<Options> parse(const QStringList& arguments, QString& error) {
    Options options;
    bool fileSeen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--utf8") {
            options.encoding = taskfile::Encoding::Utf8;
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
            options.file = argument;
            fileSeen = true;
        }
    }
    if (!fileSeen) {
        error = QStringLiteral("no task file given");
        return std::nullopt;
    }
    return options;
}

std::optional<QByteArray> readInput(const QString& name, std::FILE* in, QString& error) {
    QFile file;
    bool opened = false;
    if (name == u"-") {
        opened = file.open(in, QIODevice::ReadOnly);
    } else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        error = QStringLiteral("cannot read '%1': %2").arg(name, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read '%1': %2").arg(name, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

void fail(std::FILE* err, const QString& message) {
    std::fprintf(err, "velmorin2-run: %s\n%s\n", message.toLocal8Bit().constData(), kUsage);
}

}  // namespace

int runCommandLine(const QStringList& arguments, std::FILE* in, std::FILE* out, std::FILE* err) {
    QString error;
    const std::optional<Options> options = parse(arguments, error);
    if (!options) {
        fail(err, error);
        return kUsageError;
    }
    const std::optional<QByteArray> bytes = readInput(options->file, in, error);
    if (!bytes) {
        std::fprintf(err, "velmorin2-run: %s\n", error.toLocal8Bit().constData());
        return kUsageError;
    }

    LineListSource tasks(taskfile::decode(*bytes, options->encoding));
    VariableTable vars;
    KeepStore keep;
    StreamSink sink(out);
    RunOptions runOptions;
    runOptions.maxLines = options->maxLines;
    RunOutcome outcome;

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
        TaskRunner runner(tasks, vars, keep, desktop, user);
        outcome = runner.run(runOptions);
    } else {
        LogDesktop desktop(sink);
        RecordingUser user(sink, options->waits);
        TaskRunner runner(tasks, vars, keep, desktop, user);
        outcome = runner.run(runOptions);
    }
    if (outcome == RunOutcome::Stopped)
        sink.record(QStringLiteral("stopped"));

    // A value may hold a line feed; escaped, it cannot pass for a record line of its own.
    sink.record(QStringLiteral("variables:"));
    for (const QString& row : vars.displayRows())
        sink.record(escapeLineBreaks(row));
    sink.record(QStringLiteral("keep:"));
    for (const QString& row : keep.rows())
        sink.record(escapeLineBreaks(row));
    std::fflush(out);
    return 0;
}

}  // namespace velmorin
