#include "platform/wayland/windowframes.h"

#include "server-decoration-client-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace velmorin::wayland {

namespace {

constexpr uint32_t kModeServer = 2;  // org_kde_kwin_server_decoration_manager's mode

struct Probe {
    bool xdgDecoration = false;
    org_kde_kwin_server_decoration_manager* manager = nullptr;
    uint32_t defaultMode = 0;
};

void onDefaultMode(void* data, org_kde_kwin_server_decoration_manager*, uint32_t mode) {
    static_cast<Probe*>(data)->defaultMode = mode;
}

constexpr org_kde_kwin_server_decoration_manager_listener kManagerListener = {onDefaultMode};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& probe = *static_cast<Probe*>(data);
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        probe.xdgDecoration = true;
    } else if (!probe.manager &&
               std::strcmp(interface, org_kde_kwin_server_decoration_manager_interface.name) == 0) {
        probe.manager = static_cast<org_kde_kwin_server_decoration_manager*>(
            wl_registry_bind(registry, name, &org_kde_kwin_server_decoration_manager_interface, 1));
        org_kde_kwin_server_decoration_manager_add_listener(probe.manager, &kManagerListener,
                                                            &probe);
    }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

bool compositorDrawsWindowFrames() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    Probe probe;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &probe);
    // The first answer lists the globals, the second brings the manager's default mode, which
    // it sends when bound.
    bool answered = wl_display_roundtrip(display) >= 0;
    if (answered && probe.manager)
        answered = wl_display_roundtrip(display) >= 0;
    if (probe.manager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(probe.manager));
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && probe.xdgDecoration && probe.defaultMode == kModeServer;
}

}  // namespace velmorin::wayland
