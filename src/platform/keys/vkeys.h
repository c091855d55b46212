#pragma once

#include <QtGlobal>

#include <optional>

namespace velmorin::keys {

// The keysym of the key a Windows virtual-key code names, or nothing when the code names no key
// a desktop can type. Keysyms are the X11 numbers, which Wayland and the desktop portal share;
// one table serves every code a task line can carry.
std::optional<quint32> keysymForVirtualKey(quint8 vk);

}  // namespace velmorin::keys
