// The wlroots desktop waiting for a window to close, on the private headless sway that
// wayland_wait.sh starts with a window of ours that refuses to close: the program's event loop
// goes on meanwhile, so `velmorin2 --stop` reaches the run through the registry and ends the
// wait at once.

#include "doubles/manualclock.h"
#include "engine/runcontrol.h"
#include "platform/linux/runlistener.h"
#include "platform/linux/runregistry.h"
#include "platform/wayland/wlrootsdesktop.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <optional>
#include <thread>

using namespace velmorin;
using namespace std::chrono_literals;

TEST(WlrootsCloseWait, AStopThroughTheRegistryEndsItAtOnce) {
    // The wait's limit passes on this clock only if the stop was missed, and then only late.
    ManualClock clock;
    QObject owner;
    QTimer::singleShot(10s, &owner, [&clock] { clock.advance(1h); });

    WlrootsDesktop desktop(clock);
    ASSERT_EQ(desktop.missingProtocols(), QStringList());
    const WindowHandle window = desktop.foregroundWindow();
    ASSERT_NE(window, 0u) << "the window that refuses to close has no focus";

    RunControl control;
    RunListener listener([&control](ControlRequest request) { return control.request(request); });
    QString error;
    ASSERT_TRUE(listener.listen(error)) << error.toStdString();
    control.beginRun(desktop);
    desktop.beginRun([&control] { return control.stopRequested(); });

    // `velmorin2 --stop`, as another process sends it: it waits for the run's answer.
    std::optional<runregistry::Delivery> delivery;
    std::thread stop([&delivery] { delivery = runregistry::deliver(ControlRequest::Stop, 5000); });
    desktop.closeWindow(window);
    const bool stoppedDuringTheWait = control.stopRequested();
    const Clock::Duration waited = clock.now();
    stop.join();

    EXPECT_TRUE(stoppedDuringTheWait) << "the stop was not served while the window was waited for";
    EXPECT_EQ(waited, Clock::Duration::zero()) << "the wait ran to its limit";
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->took, 1);
    EXPECT_EQ(desktop.foregroundWindow(), window) << "the window did not stay";
    desktop.endRun();
    control.endRun();
}
