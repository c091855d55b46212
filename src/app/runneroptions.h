#pragma once

#include "app/commandline.h"
#include "language/recording.h"
#include "language/taskcodec.h"
#include "platform/choose.h"
#include "platform/log/recordinguser.h"
#include "platform/runspeed.h"

#include <QByteArrayList>

#include <optional>

namespace velmorin {

// What velmorin2-run is asked to do: run a task file, check it, or record into one.
//
//   velmorin2-run [--utf8] [--instant] [--speed F] [--max-lines N]
//                 [--desktop log|x11|wayland|portal|auto] FILE
//   velmorin2-run --check [--utf8] FILE
//   velmorin2-run --record FILE [--append] [--utf8] [--record-pause MS] [--record-delay S]
//   velmorin2-run --help | --version
struct RunnerOptions {
    enum class Mode : quint8 { Run, Check, Record };
    // What a recording does with a FILE that already exists.
    enum class OntoExisting : quint8 { Refuse, Append };

    Mode mode = Mode::Run;
    // Forced by --utf8; otherwise recognised as the editor recognises it.
    std::optional<taskcodec::Encoding> encoding;
    RecordingUser::Waits waits = RecordingUser::Waits::Sleep;
    DesktopRequest desktop = DesktopRequest::Log;
    std::optional<qint64> maxLines;
    // Every Wai waits its time divided by this (runspeed.h).
    double speed = runspeed::kNormal;
    // The name as the system gave it: a name that is not valid UTF-8 must still open. The task
    // file to run or check, or the file a recording goes to.
    QByteArray file;

    int pauseThresholdMs = recording::kDefaultPauseThresholdMs;
    // The countdown before a recording starts, as the program's 記録開始 has it.
    int delaySeconds = 3;
    OntoExisting ontoExisting = OntoExisting::Refuse;
};

// Reads velmorin2-run's command line: ARGUMENTS are the bytes after the program's name.
commandline::Parsed<RunnerOptions> parseRunnerCommandLine(const QByteArrayList& arguments);

}  // namespace velmorin
