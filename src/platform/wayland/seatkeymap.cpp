/*
 * Reads which keysyms the compositor's keymap holds. A private connection binds the first seat,
 * checks it for a keyboard, maps that keyboard's keymap file and closes again; each step waits on
 * a roundtrip while Reading collects what the listeners report. xkbcommon compiles the text, and
 * every keysym of every level in layout 0 goes into a shared set that the returned check looks in.
 */
#include "platform/wayland/seatkeymap.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>

#include <sys/mman.h>
#include <unistd.h>

namespace velmorin::wayland {

namespace {

// The listeners fill this across the roundtrips; keymap stays empty when no XKB keymap arrives.
struct Reading {
    wl_seat* seat = nullptr;
    bool hasKeyboard = false;
    bool seatAnswered = false;
    std::string keymap;
    bool keymapAnswered = false;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* reading = static_cast<Reading*>(data);
    // Only the first seat announced is bound.
    if (!reading->seat && std::string_view(interface) == wl_seat_interface.name)
        reading->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

void onCapabilities(void* data, wl_seat*, uint32_t capabilities) {
    auto* reading = static_cast<Reading*>(data);
    reading->hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    reading->seatAnswered = true;
}
// The name event has no handler; the seat is bound at version 1, which does not send it.
constexpr wl_seat_listener kSeatListener = {onCapabilities, nullptr};

void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* reading = static_cast<Reading*>(data);
    reading->keymapAnswered = true;
    // Only an XKB text keymap is read; a zero size would leave nothing to copy.
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The text ends with its terminating zero, which the string need not hold.
            reading->keymap.assign(static_cast<const char*>(text), size - 1);
            munmap(text, size);
        }
    }
    // The descriptor is the client's to close, whether or not the keymap was read.
    close(fd);
}
void onEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
// Only the keymap matters here; the repeat-info entry stays null, an event a keyboard from a
// version 1 seat does not send.
constexpr wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter,     onLeave,
                                                    onKey,    onModifiers, nullptr};

std::string keymapText() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {};
    Reading reading;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &reading);
    wl_keyboard* keyboard = nullptr;
    // Each roundtrip waits for the answers the step before asked for: first the globals, then the
    // seat's capabilities.
    if (wl_display_roundtrip(display) >= 0 && reading.seat) {
        wl_seat_add_listener(reading.seat, &kSeatListener, &reading);
        if (wl_display_roundtrip(display) >= 0 && reading.hasKeyboard) {
            keyboard = wl_seat_get_keyboard(reading.seat);
            wl_keyboard_add_listener(keyboard, &kKeyboardListener, &reading);
            // The keymap is the first event of a new keyboard.
            wl_display_roundtrip(display);
        }
    }
    if (keyboard)
        wl_keyboard_destroy(keyboard);
    if (reading.seat)
        wl_seat_destroy(reading.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return reading.keymap;
}

}  // namespace

KeysymCheck readSeatKeymap() {
    const std::string text = keymapText();
    if (text.empty())
        return {};
    // Uses no default include paths and no environment names, because the compositor's keymap text
    // is already complete and nothing outside it is consulted.
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                       XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
        xkb_context_unref);
    if (!context)
        return {};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!keymap)
        return {};
    auto keysyms = std::make_shared<std::set<quint32>>();
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap.get());
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap.get()); key <= last; ++key) {
        // Only layout index 0 is read, the first layout; every level's keysyms count, so a shifted
        // symbol such as an uppercase letter is found too.
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap.get(), key, 0);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap.get(), key, 0, level, &syms);
            for (int i = 0; i < count; ++i)
                keysyms->insert(syms[i]);
        }
    }
    // The shared set keeps the keysyms alive in every copy of the check.
    return [keysyms](quint32 keysym) { return keysyms->contains(keysym); };
}

}  // namespace velmorin::wayland
