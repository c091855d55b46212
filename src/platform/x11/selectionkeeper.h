#pragma once

#include <QByteArray>

#include <functional>

namespace velmorin::x11 {

// Owns the X clipboard (CLIPBOARD) with this UTF-8 text on a connection of its own to the
// display in DISPLAY and answers every program that pastes, until another program takes the
// clipboard or the display goes away. `held` is called once the clipboard is owned. Meant for a
// process of its own: it returns only at the end.
void serveClipboard(const QByteArray& utf8, const std::function<void()>& held);

}  // namespace velmorin::x11
