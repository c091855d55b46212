#pragma once

#include <QtGlobal>

#include <functional>

namespace velmorin::wayland {

// Whether the compositor's keymap has a key for a keysym in its first layout.
using KeysymCheck = std::function<bool(quint32 keysym)>;

// The keymap the compositor in WAYLAND_DISPLAY hands its clients' keyboards, read through a
// connection of its own and closed again. Empty when it cannot be read (no compositor, a seat
// without a keyboard): then nothing can be said about which keys exist.
KeysymCheck readSeatKeymap();

}  // namespace velmorin::wayland
