#include "platform/wayland/toolkitroundtrip.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

namespace velmorin::wayland {

namespace {

// The toolkit's connection, while the application runs on Wayland. Its events are read on the
// toolkit's own thread and handled on this one, with the default queue this round trip uses.
wl_display* toolkitDisplay() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
}


}  // namespace

ToolkitRoundTrip::~ToolkitRoundTrip() {
    reset();
}

void ToolkitRoundTrip::reset() {
    if (m_callback)
        wl_callback_destroy(m_callback);
    m_callback = nullptr;
    m_done = false;
}

bool ToolkitRoundTrip::start() {
    reset();
    wl_display* display = toolkitDisplay();
    if (!display)
        return false;
    static const wl_callback_listener listener{.done = &ToolkitRoundTrip::answered};
    m_callback = wl_display_sync(display);
    if (!m_callback)
        return false;
    wl_callback_add_listener(m_callback, &listener, this);
    wl_display_flush(display);
    return true;
}

void ToolkitRoundTrip::answered(void* data, wl_callback* callback, unsigned int /*serial*/) {
    auto* self = static_cast<ToolkitRoundTrip*>(data);
    wl_callback_destroy(callback);
    self->m_callback = nullptr;
    self->m_done = true;
}

}  // namespace velmorin::wayland
