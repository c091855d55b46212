#pragma once

#include "platform/choose.h"
#include "platform/controlrequest.h"
#include "platform/linux/endsignals.h"
#include "platform/linux/runlistener.h"
#include "platform/x11/stopkey.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace velmorin {

class RunControl;

// Every way a request reaches the runs of a process from outside its own windows: the run
// registry (`velmorin2 --stop`, --pause, --resume, --step), the stop key of X11 and the end
// signals (SIGTERM, SIGINT, SIGHUP). Each becomes a RunControl::request on the thread that runs;
// the stop key's and the program's end let go of what the run holds at once. Both programs have
// one, from before their first run to their end.
class RunRequests final {
public:
    struct Setup {
        // Begins each line written to `err`: the program's name.
        const char* program = "velmorin2";
        // Said when `velmorin2 --stop` cannot reach this process, before the reason.
        QString unreachable{};
        // What a signal asks of the run: a stop the program reports (the runner), or the
        // program's end (the editor, which then ends without a question).
        ControlRequest onSignal = ControlRequest::Stop;
        // With it, the process is gone that long after the first signal, whatever its threads
        // are doing (EndSignals).
        std::optional<std::chrono::milliseconds> exitWithin{};
        std::FILE* err = stderr;
    };

    // Catches the end signals from now on: a signal stops the run before its next line even
    // before the rest is in place.
    RunRequests(RunControl& control, Setup setup);
    RunRequests(const RunRequests&) = delete;
    RunRequests& operator=(const RunRequests&) = delete;

    // Once the event loop exists, on the thread that runs: listens in the registry (saying so
    // when it cannot), takes the stop key where the session has one, and hands each signal's
    // request to the run and then to AFTER_SIGNAL.
    void listen(const Capabilities& can, std::function<void(int signal)> afterSignal = {});

    // The stop key is held for the length of a run, so that it reaches no other program
    // meanwhile; what cannot be grabbed is said. A process about to end lets go of it before,
    // once the key's own release has been taken.
    void grabStopKey();
    void releaseStopKey();
    void releaseStopKeyBeforeExit();

    // A task file handed over by another process (`velmorin2 --start FILE [--speed F]`): whoever
    // hosts the runs answers at once and begins the run after returning. Without it, a start is
    // answered "no", as velmorin2-run answers: the launcher then asks another program.
    void setOnStart(std::function<StartAnswer(const QString& absolutePath, double speed)> start);
    // `velmorin2 --quit`: the program ends as its ﾌｧｲﾙ → 終了 would. Called on the event loop
    // once the asker has its answer.
    void setOnQuit(std::function<void()> quit);

    // The first signal that arrived, 0 while none has. A program it ends exits with 128 plus it,
    // as a shell reports a program a signal ended.
    static int signalled() { return EndSignals::first(); }

private:
    void say(const QString& text) const;

    RunControl& m_control;
    Setup m_setup;
    EndSignals m_signals;
    std::optional<RunListener> m_listener;
    std::optional<StopKey> m_stopKey;
    RunListener::Start m_onStart;
    std::function<void()> m_onQuit;
};

}  // namespace velmorin
