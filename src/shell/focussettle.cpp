#include "shell/focussettle.h"

#include "platform/eventloopwait.h"
#include "platform/wayland/toolkitroundtrip.h"

#include <QGuiApplication>
#include <QWidget>

#include <optional>

namespace velmorin {

namespace {

// Longer than the compositor's round trip for an activation under load: what a box opened right
// after one of ours closed waits, and the stillness waited for where no round trip can be made.
constexpr std::chrono::milliseconds kStill{250};
constexpr std::chrono::milliseconds kLimit{1000};
// The stillness passes with no event to tell: it is looked at this often.
constexpr std::chrono::milliseconds kLookEvery{10};

std::optional<Clock::Duration>& lastChange() {
    static std::optional<Clock::Duration> at;
    return at;
}

bool activationIsAsynchronous() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void trackFocusChanges() {
    if (!activationIsAsynchronous())
        return;
    lastChange() = systemClock().now();
    QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp,
                     [] { lastChange() = systemClock().now(); });
}

void waitForFocusToSettle(QWidget* window, const std::function<bool()>& stopping) {
    if (!window || !window->isVisible() || !lastChange())
        return;
    // The toolkit asks for the activation as it handles a focus change: for a token first, then,
    // once the token comes, for the activation itself. A round trip begun after the change sees
    // the token answered (and so the activation asked for); a second sees the activation handled.
    // A new change starts the count again.
    wayland::ToolkitRoundTrip trip;
    int tripsLeft = 0;
    Clock::Duration changeSeen{};
    const auto settled = [&] {
        if (!window->isActiveWindow()) {
            tripsLeft = 0;
            return false;
        }
        if (tripsLeft == 0 || *lastChange() != changeSeen) {
            changeSeen = *lastChange();
            tripsLeft = 2;
            if (!trip.start())
                return systemClock().now() - changeSeen >= kStill;
        }
        if (!trip.started())
            return systemClock().now() - changeSeen >= kStill;
        if (!trip.done())
            return false;
        if (--tripsLeft == 0)
            return true;
        trip.start();
        return false;
    };
    // The user's own input waits until the keyboard is back where the run expects it.
    waitUntil([&] { return settled() || (stopping && stopping()); }, kLimit, systemClock(),
              {.every = kLookEvery, .events = QEventLoop::ExcludeUserInputEvents});
}

namespace {

std::optional<Clock::Duration>& lastOwnClose() {
    static std::optional<Clock::Duration> at;
    return at;
}

}  // namespace

void noteOwnWindowClosed() {
    if (lastChange())
        lastOwnClose() = systemClock().now();
}

void waitForActivationAfterClose() {
    if (!lastOwnClose())
        return;
    waitUntil([] { return systemClock().now() - *lastOwnClose() >= kStill; }, kLimit, systemClock(),
              {.every = kLookEvery, .events = QEventLoop::ExcludeUserInputEvents});
}

}  // namespace velmorin
