// What one synthetic key stroke (press and release, without the task language's waits) costs on
// a real desktop backend: keystroke_bench x11|wayland|portal. Run it on a private display or
// compositor (scripts/bench.sh starts them): the keys go to whatever has the focus there.

#include "platform/session/desktopsession.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace velmorin;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    struct Backend {
        const char* name;
        DesktopRequest request;
        const char* platform;
        const char* shown;
    };
    static constexpr Backend kBackends[] = {
        {"x11", DesktopRequest::X11, "xcb", "X11"},
        {"wayland", DesktopRequest::Wayland, "wayland", "wlroots"},
        {"portal", DesktopRequest::Portal, "wayland", "portal"},
    };
    const Backend* backend = nullptr;
    for (const Backend& each : kBackends)
        if (name == QLatin1String(each.name))
            backend = &each;
    if (!backend) {
        std::fprintf(stderr, "usage: keystroke_bench x11|wayland|portal\n");
        return 2;
    }
    DesktopSession session =
        openDesktop(backend->request, QString::fromLatin1(backend->platform), {});
    if (!session.desktop || session.desktop->unavailableReason()) {
        std::fprintf(stderr, "keystroke_bench: %s\n", qPrintable(session.choice.reason));
        return 2;
    }
    Desktop& desktop = *session.desktop;
    // The portal asks the user at the first stroke: that one is not timed.
    desktop.keyEvent(0x10, KeyAction::Press);
    desktop.keyEvent(0x10, KeyAction::Release);
    // Each stroke is timed alone, with a pause after it as the run's 50 ms waits give: a flood
    // of strokes measures only how fast the server drains its socket.
    constexpr int kStrokes = 2000;
    std::vector<double> perStroke;
    for (int i = 0; i < kStrokes; ++i) {
        const auto key = static_cast<quint8>('A' + i % 26);
        const auto start = Clock::now();
        desktop.keyEvent(key, KeyAction::Press);
        desktop.keyEvent(key, KeyAction::Release);
        perStroke.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Input may go out before its answers come: a refusal shows once they have.
    desktop.settle();
    if (desktop.unavailableReason()) {
        std::fprintf(stderr, "keystroke_bench: %s\n", qPrintable(*desktop.unavailableReason()));
        return 1;
    }
    std::sort(perStroke.begin(), perStroke.end());
    std::printf(
        "%s key stroke (press + release): median %.2f us, 90th percentile %.2f us, over %d\n",
        backend->shown, perStroke[kStrokes / 2], perStroke[kStrokes * 9 / 10], kStrokes);
    return 0;
}
