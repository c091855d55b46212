#pragma once

#include <functional>

class QWidget;

namespace velmorin {

// On Wayland each change of the keyboard focus inside the program (a box closing, a panel
// activated, a focused button disabled) has the toolkit ask the compositor, a round trip later,
// to activate the window again. A run must not click or type into another window before those
// requests have landed, or the keyboard comes back to the program after the run's click gave it
// away. Elsewhere the focus moves at once and nothing waits.

// Notes the time of every focus change from now on; call once, early.
void trackFocusChanges();

// Returns once the window is active and the activation the toolkit asked the compositor for has
// landed (two round trips on its connection after the last focus change), with a limit for a
// window manager that gives the keyboard elsewhere; at once when `stopping` says true (the run
// is to end: nothing more will be typed or clicked).
void waitForFocusToSettle(QWidget* window, const std::function<bool()>& stopping = {});

// A window of the program that had the keyboard closes (a box, the splash): the toolkit then asks
// the compositor to activate the window below it. A window opened before that request has landed
// would take the keyboard first, and the request would be refused as coming from a window that
// wants attention (sway marks it urgent). So a window about to open right after such a close
// waits until the request has had its time; any other window opens at once.
void noteOwnWindowClosed();
void waitForActivationAfterClose();

}  // namespace velmorin
