#include "app/recordcli.h"

#include "app/commandline.h"

#include "language/recording.h"
#include "platform/choose.h"
#include "platform/linux/endsignals.h"
#include "platform/taskdisk.h"
#include "platform/x11/x11capture.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorin {

namespace {

constexpr int kWriteError = 1;
constexpr int kUsageError = 2;

// The pipe that ends the wait from the capture's thread: the stop key and the end of the
// capture each write one byte to it. A signal wakes the wait through the signals' own pipe.
int g_wakeWrite = -1;

void wake() {
    const char byte = 0;
    [[maybe_unused]] const auto written = write(g_wakeWrite, &byte, 1);
}

void print(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void printError(std::FILE* err, const QString& text) {
    print(err, QStringLiteral("velmorin2-run: ") + text);
}

// Waits at most MS milliseconds (-1: for ever) for the wake pipe or a signal; true when woken.
bool waitForWake(int fd, int ms) {
    pollfd fds[] = {{.fd = fd, .events = POLLIN, .revents = 0},
                    {.fd = EndSignals::wakeDescriptor(), .events = POLLIN, .revents = 0}};
    int ready = 0;
    while ((ready = poll(fds, 2, ms)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

// Whether the name, as the system has it, names something: a name that is no valid UTF-8
// must not be decoded on the way, or the check asks about another name.
bool nameTaken(const QByteArray& nativeName) {
    struct stat info {};
    return ::stat(nativeName.constData(), &info) == 0 || errno != ENOENT;
}

// What FILE holds before the recorded lines, and how it is written: nothing for a new file, its
// own lines with --append, in the encoding they were read in. Nothing when it could not be read,
// with the reason on ERR.
std::optional<taskdisk::ReadResult> linesBefore(const RunnerOptions& options, const QString& name,
                                                std::FILE* err) {
    if (!nameTaken(options.file))
        return taskdisk::ReadResult{};
    if (options.ontoExisting == RunnerOptions::OntoExisting::Refuse) {
        printError(err, QStringLiteral(u"'%1' は既にあるため、書き換えません (後ろに加えるには "
                                       u"--append を指定します)")
                            .arg(name));
        return std::nullopt;
    }
    taskdisk::ReadResult read = taskdisk::readFile(options.file, options.encoding);
    if (read.problem == taskdisk::ReadProblem::None)
        return read;
    printError(err, commandline::readProblem(name, read));
    return std::nullopt;
}

// Writes what was recorded, once, at the end. The lines of FILE are read again now, so what
// another program wrote there meanwhile is kept too.
int writeRecording(const RunnerOptions& options, const QStringList& recorded, std::FILE* out,
                   std::FILE* err) {
    const QString name = QFile::decodeName(options.file);
    if (recorded.isEmpty()) {
        print(out, QStringLiteral(u"記録した行がないため、'%1' はそのままです").arg(name));
        return 0;
    }
    const auto lost = [&](const QString& why) {
        printError(err, why + QStringLiteral(u"。記録した行を標準出力に出します"));
        for (const QString& line : recorded)
            print(out, line);
        return kWriteError;
    };
    const std::optional<taskdisk::ReadResult> before = linesBefore(options, name, err);
    if (!before)
        return lost(QStringLiteral(u"'%1' に書きませんでした").arg(name));
    const QStringList lines = before->lines + recorded;
    if (lines.size() > taskcodec::kMaxLines)
        return lost(QStringLiteral(u"'%1' は %2 行になり、タスクファイルの上限 %3 行を超えるため、"
                                   u"書きませんでした")
                        .arg(name)
                        .arg(lines.size())
                        .arg(taskcodec::kMaxLines));
    // A file read as UTF-8 stays UTF-8: lines it holds may have no place in code page 932.
    const taskdisk::WriteResult written =
        taskdisk::writeFile(options.file, lines, before->encoding, before->byteOrderMark);
    switch (written.problem) {
        case taskdisk::WriteProblem::None:
            break;
        case taskdisk::WriteProblem::Unencodable:
            return lost(QStringLiteral(u"'%1' の %2 行目に Shift_JIS で保存できない文字があるため、"
                                       u"書きませんでした")
                            .arg(name)
                            .arg(written.unencodableLine + 1));
        case taskdisk::WriteProblem::CannotWrite:
            return lost(QStringLiteral(u"'%1' に書けませんでした: %2")
                            .arg(name, commandline::systemError(written.systemError)));
    }
    if (before->lines.isEmpty()) {
        print(out, QStringLiteral(u"%1 行を '%2' に書きました").arg(recorded.size()).arg(name));
    } else {
        const QString kept = before->encoding == taskcodec::Encoding::Utf8
                                 ? QStringLiteral(u" (UTF-8 のまま)")
                                 : QString();
        print(out, QStringLiteral(u"%1 行を '%2' の後ろに加えました%3")
                       .arg(recorded.size())
                       .arg(name, kept));
    }
    return 0;
}

}  // namespace

int recordCommandLine(const RunnerOptions& options, std::FILE* out, std::FILE* err) {
    // Refused before anything is recorded: a FILE that must not be overwritten or cannot be read.
    if (!linesBefore(options, QFile::decodeName(options.file), err))
        return kUsageError;

    // XWayland would show only the input of X clients: a Wayland session is refused outright.
    const QString platform = platformForEnvironment({}, qEnvironmentVariable("XDG_SESSION_TYPE"),
                                                    qEnvironmentVariable("WAYLAND_DISPLAY"),
                                                    qEnvironmentVariable("DISPLAY"));
    if (platform != QLatin1String("xcb")) {
        printError(err, QStringLiteral(u"記録には X11 のセッションが必要です。Wayland には、"
                                       u"デスクトップ全体の入力をプログラムに見せるプロトコルが"
                                       u"ありません"));
        return kUsageError;
    }

    int wakePipe[2];
    if (pipe(wakePipe) != 0) {
        printError(err,
                   QStringLiteral(u"パイプを作れません: %1").arg(commandline::systemError(errno)));
        return kUsageError;
    }
    g_wakeWrite = wakePipe[1];
    // Ctrl+C, SIGTERM and SIGHUP end the recording and keep what was recorded.
    std::atomic<bool> signalled{false};
    std::optional<EndSignals> signals(std::in_place, signalled);
    const auto restoreSignals = [&] {
        signals.reset();
        close(wakePipe[0]);
        close(wakePipe[1]);
        g_wakeWrite = -1;
    };

    // Time to reach the window to work in; Ctrl+C meanwhile records nothing.
    for (int left = options.delaySeconds; left > 0; --left) {
        print(out, QStringLiteral(u"%1 秒後に記録を始めます").arg(left));
        if (waitForWake(wakePipe[0], 1000)) {
            restoreSignals();
            print(out, QStringLiteral(u"記録を始める前に取りやめました"));
            return 0;
        }
    }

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
        restoreSignals();
        printError(err, QStringLiteral(u"記録を開始できません: %1").arg(capture.error()));
        return kUsageError;
    }
    print(out, QStringLiteral(u"記録中です (Pause キーまたは Ctrl+C で終わります)"));
    waitForWake(wakePipe[0], -1);
    capture.stop();
    restoreSignals();

    recorder.finish();
    if (serverGone)
        printError(err, QStringLiteral(u"ディスプレイとの接続が切れたため、記録を終えました。"
                                       u"それまでに記録した行は残します"));
    if (!recorder.report().isEmpty())
        print(err, recorder.report());
    return writeRecording(options, recorder.lines(), out, err);
}

}  // namespace velmorin
