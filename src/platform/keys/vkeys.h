#pragma once

#include <QtGlobal>

#include <optional>

namespace velmorin {

// The keysym of the key a Windows virtual-key code names, or nothing when the code names no key
// a desktop can type. Keysyms are the X11/xkb numbers, shared by every Linux backend, so one
// table serves the X server and the Wayland compositors alike.
std::optional<quint32> keysymForVirtualKey(quint8 vk);

// The other way, for the recorder: the virtual-key code whose key has this keysym (the keysym of
// the key's first level, so the small letter a gives the code of the key A). Where several codes
// share a keysym the first in code order wins: the generic Shift, Ctrl and Alt before the
// left and right ones, Print before Snapshot... except that Snapshot (0x2C) is the one the
// special-key list offers, so Print gives 0x2C.
std::optional<quint8> virtualKeyForKeysym(quint32 keysym);

}  // namespace velmorin
