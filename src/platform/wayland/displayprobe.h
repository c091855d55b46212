#pragma once

namespace velmorin::wayland {

// Whether a Wayland compositor listens at WAYLAND_DISPLAY (wayland-0 without it), as the
// toolkit's connection will need.
bool compositorAnswers();

}  // namespace velmorin::wayland
