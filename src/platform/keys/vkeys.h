#pragma once

#include <QtGlobal>

#include <optional>

namespace velmorin {

// The keysym of the key a Windows virtual-key code names, or nothing when the code names no key
// a desktop can type. Keysyms are the X11/xkb numbers, shared by every Linux backend, so one
// table serves the X server and the Wayland compositors alike.
std::optional<quint32> keysymForVirtualKey(quint8 vk);

}  // namespace velmorin
