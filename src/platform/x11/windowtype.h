#pragma once

#include <QWindow>

namespace velmorin::x11 {

// Declares a window that must not be minimised on its own as the window manager needs it: under
// Openbox, which offers minimise and maximise on every dialog and tool window whatever the window
// asks for (and minimising one hides the whole program with its owner), it becomes a toolbar
// window, the one kind Openbox gives a close box only. Other window managers honour the window's
// own hints and are left alone. Call before the window is first shown.
void keepFromMinimising(QWindow& window);

}  // namespace velmorin::x11
