#pragma once

namespace velmorin::wayland {

// Whether the Wayland compositor (WAYLAND_DISPLAY's) draws the title bars and frames of
// windows that leave the choice to it: it offers the xdg decoration protocol, through which Qt
// leaves the choice to the compositor, and announces drawing them as its default. False when
// no compositor answers.
bool compositorDrawsWindowFrames();

}  // namespace velmorin::wayland
