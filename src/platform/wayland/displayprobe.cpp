/*
 * Tests for a compositor by opening a connection and closing it again, without any roundtrip.
 */
#include "platform/wayland/displayprobe.h"

#include <wayland-client.h>

namespace velmorin::wayland {

bool compositorAnswers() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

}  // namespace velmorin::wayland
