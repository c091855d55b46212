#include "app/runrequests.h"

#include "engine/runcontrol.h"

namespace velmorin {

namespace {

std::atomic<bool>& signalFlag(RunControl& control, ControlRequest onSignal) {
    return onSignal == ControlRequest::End ? control.endFlag() : control.stopFlag();
}

}  // namespace

RunRequests::RunRequests(RunControl& control, Setup setup)
    : m_control(control),
      m_setup(std::move(setup)),
      m_signals(signalFlag(control, m_setup.onSignal), m_setup.exitWithin) {}

void RunRequests::listen(const Capabilities& can, std::function<void(int)> afterSignal) {
    // The handler has stored the flag the loop looks at; the request itself, which wakes a wait,
    // follows here. The program's end lets go of what the run holds at once, since the process
    // may be gone soon; a stop lets go as the run ends, once the press in progress has gone out
    // or not, so the record says no release of a press it never made.
    m_signals.deliverTo([this, afterSignal = std::move(afterSignal)](int signal) {
        m_control.request(m_setup.onSignal, m_setup.onSignal == ControlRequest::End
                                                ? RunControl::LetGo::Now
                                                : RunControl::LetGo::AtRunEnd);
        if (afterSignal)
            afterSignal(signal);
    });
    m_listener.emplace([this](ControlRequest request) { return m_control.request(request); });
    m_listener->setOnStart(m_onStart);
    m_listener->setOnQuit(m_onQuit);
    if (QString error; !m_listener->listen(error))
        say(QStringLiteral("%1: %2").arg(m_setup.unreachable, error));
    if (!can.globalStopKey)
        return;
    m_stopKey.emplace();
    // The key's press arrives while the keyboard is frozen for it: what the run holds is let go
    // of now, so the releases reach the window in front before the key's own release is taken.
    m_stopKey->setOnPress(
        [this] { m_control.request(ControlRequest::Stop, RunControl::LetGo::Now); });
}

void RunRequests::setOnStart(RunListener::Start start) {
    m_onStart = std::move(start);
    if (m_listener)
        m_listener->setOnStart(m_onStart);
}

void RunRequests::setOnQuit(std::function<void()> quit) {
    m_onQuit = std::move(quit);
    if (m_listener)
        m_listener->setOnQuit(m_onQuit);
}

void RunRequests::grabStopKey() {
    if (!m_stopKey)
        return;
    for (const QString& problem : m_stopKey->grab())
        say(problem);
}

void RunRequests::releaseStopKey() {
    if (m_stopKey)
        m_stopKey->release();
}

void RunRequests::releaseStopKeyBeforeExit() {
    if (m_stopKey)
        m_stopKey->releaseBeforeEnd();
}

void RunRequests::say(const QString& text) const {
    std::fprintf(m_setup.err, "%s: %s\n", m_setup.program, text.toLocal8Bit().constData());
}

}  // namespace velmorin
