#include "shell/focussettle.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace velmorin {

namespace {

// Longer than the compositor's round trip for an activation under load.
constexpr int kStillMs = 250;
constexpr int kLimitMs = 1000;

QElapsedTimer& lastChange() {
    static QElapsedTimer timer;
    return timer;
}

bool activationIsAsynchronous() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

template <typename Predicate>
void waitFor(const Predicate& settled) {
    if (settled())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &settled] {
        if (settled())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(kLimitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void trackFocusChanges() {
    if (!activationIsAsynchronous())
        return;
    lastChange().start();
    QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp,
                     [] { lastChange().restart(); });
}

void waitForFocusToSettle(QWidget* window) {
    if (!window || !window->isVisible() || !lastChange().isValid())
        return;
    waitFor([window] { return window->isActiveWindow() && lastChange().elapsed() >= kStillMs; });
}

void waitForFocusToBeStill() {
    if (!lastChange().isValid())
        return;
    waitFor([] { return lastChange().elapsed() >= kStillMs; });
}

}  // namespace velmorin
