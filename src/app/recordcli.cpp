#include "app/recordcli.h"

#include "app/commandline.h"

#include "language/recording.h"
#include "platform/choose.h"
#include "platform/taskfiles.h"
#include "platform/x11/x11capture.h"

#include <QFile>

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace velmorin {

namespace {

constexpr int kWriteError = 1;
constexpr int kUsageError = 2;

struct Options {
    QString file;
    int pauseThresholdMs = recording::kDefaultPauseThresholdMs;
};

// The self-pipe that ends the wait: the signal handler, the stop key and the end of the capture
// each write one byte to it.
int g_wakeWrite = -1;

void wake() {
    const char byte = 0;
    [[maybe_unused]] const auto written = write(g_wakeWrite, &byte, 1);
}

extern "C" void onSignal(int) {
    const int saved = errno;
    wake();
    errno = saved;
}

commandline::Parsed<Options> parse(const QByteArrayList& arguments) {
    commandline::Parsed<Options> parsed;
    commandline::Parser parser(
        QStringLiteral("velmorin2-run"),
        QStringLiteral("Records what is done on the X11 desktop until Pause (or Ctrl+Alt+Pause, "
                       "or Ctrl+C here) and writes it to FILE as a Velmorin２ task file."));
    QCommandLineParser& qt = parser.qt();
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Record into FILE (code page 932)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption pause(
        QStringLiteral("record-pause"),
        QStringLiteral("Write pauses longer than MS milliseconds as waits (default 100; 0: none)."),
        QStringLiteral("MS"));
    qt.addOption(record);
    qt.addOption(pause);
    QStringList decoded{QStringLiteral("velmorin2-run")};
    for (const QByteArray& argument : arguments)
        decoded.append(QFile::decodeName(argument));
    parsed.request = parser.parse(decoded);
    parsed.text = parser.text();
    if (parsed.request != commandline::Request::Proceed)
        return parsed;
    const auto refuse = [&](const QString& message) {
        parsed.request = parser.fail(message);
        parsed.text = parser.text();
        return parsed;
    };
    if (!qt.positionalArguments().isEmpty())
        return refuse(QStringLiteral("--record takes no task file to run"));
    parsed.options.file = qt.value(record);
    if (parsed.options.file.isEmpty())
        return refuse(QStringLiteral("--record needs a FILE"));
    if (qt.isSet(pause)) {
        bool ok = false;
        const int ms = qt.value(pause).toInt(&ok);
        if (!ok || ms < 0)
            return refuse(
                QStringLiteral("--record-pause needs a whole number of 0 or more, not '%1'")
                    .arg(qt.value(pause)));
        parsed.options.pauseThresholdMs = ms;
    }
    return parsed;
}

void print(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

}  // namespace

bool isRecordCommandLine(const QByteArrayList& arguments) {
    for (const QByteArray& argument : arguments) {
        if (argument == "--record" || argument.startsWith("--record="))
            return true;
    }
    return false;
}

int recordCommandLine(const QByteArrayList& arguments, std::FILE* out, std::FILE* err) {
    const commandline::Parsed<Options> parsed = parse(arguments);
    if (parsed.request != commandline::Request::Proceed)
        return commandline::answer(parsed.request, parsed.text, out, err);
    const Options& options = parsed.options;

    // XWayland would show only the input of X clients: a Wayland session is refused outright.
    const QString platform = platformForEnvironment({}, qEnvironmentVariable("XDG_SESSION_TYPE"),
                                                    qEnvironmentVariable("WAYLAND_DISPLAY"),
                                                    qEnvironmentVariable("DISPLAY"));
    if (platform != QLatin1String("xcb")) {
        print(err, QStringLiteral("velmorin2-run: recording needs an X11 session; no Wayland "
                                  "protocol lets a program see the whole desktop's input"));
        return kUsageError;
    }

    int wakePipe[2];
    if (pipe(wakePipe) != 0) {
        print(err, QStringLiteral("velmorin2-run: cannot make a pipe"));
        return kUsageError;
    }
    g_wakeWrite = wakePipe[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    recording::Recorder recorder(options.pauseThresholdMs);
    std::mutex recorderMutex;
    bool serverGone = false;
    X11Capture capture;
    const bool started = capture.start(
        [&](const recording::RawEvent& event) {
            const std::lock_guard lock(recorderMutex);
            if (recorder.add(event) == recording::Feed::Stop)
                wake();
        },
        [&](InputCapture::End end) {
            serverGone = end == InputCapture::End::ServerGone;
            wake();
        });
    if (!started) {
        print(err, QStringLiteral("velmorin2-run: cannot record: %1").arg(capture.error()));
        return kUsageError;
    }
    print(out, QStringLiteral("recording: Pause ends it"));
    pollfd fd{.fd = wakePipe[0], .events = POLLIN, .revents = 0};
    while (poll(&fd, 1, -1) < 0 && errno == EINTR) {
    }
    capture.stop();
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    close(wakePipe[0]);
    close(wakePipe[1]);
    g_wakeWrite = -1;

    recorder.finish();
    if (serverGone)
        print(err, QStringLiteral("velmorin2-run: the X server went away; what was recorded "
                                  "until then is kept"));
    if (!recorder.report().isEmpty())
        print(err, recorder.report());
    const taskfiles::WriteResult written = taskfiles::writeFile(options.file, recorder.lines());
    if (written.problem != taskfiles::WriteProblem::None) {
        print(err, QStringLiteral("velmorin2-run: cannot write %1").arg(options.file));
        return kWriteError;
    }
    print(out,
          QStringLiteral("%1 lines written to %2").arg(recorder.lines().size()).arg(options.file));
    return 0;
}

}  // namespace velmorin
