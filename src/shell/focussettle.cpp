#include "shell/focussettle.h"

#include "platform/eventloopwait.h"

#include <QGuiApplication>
#include <QWidget>

#include <optional>

namespace velmorin {

namespace {

// Longer than the compositor's round trip for an activation under load.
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
    const auto settled = [window] {
        return window->isActiveWindow() && systemClock().now() - *lastChange() >= kStill;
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
