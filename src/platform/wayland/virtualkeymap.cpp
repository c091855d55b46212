#include "platform/wayland/virtualkeymap.h"

#include "platform/keys/vkeys.h"

#include <xkbcommon/xkbcommon.h>

#include <map>
#include <string>

namespace velmorin::wayland {

namespace {

// xkb key codes of evdev keys start at 8 above the evdev code; 0 is no key for evdev.
constexpr quint32 kEvdevOffset = 8;
constexpr quint32 kFirstKeycode = kEvdevOffset + 1;

std::string keysymName(xkb_keysym_t keysym) {
    char name[64] = {};
    xkb_keysym_get_name(keysym, name, sizeof name);
    return name;
}

// Which real modifier a keysym's key sets, so that the compatibility rules give it its action.
const char* modifierOf(xkb_keysym_t keysym) {
    switch (keysym) {
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
            return "Shift";
        case XKB_KEY_Caps_Lock:
            return "Lock";
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            return "Control";
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
            return "Mod1";
        case XKB_KEY_Num_Lock:
            return "Mod2";
        case XKB_KEY_Super_L:
        case XKB_KEY_Super_R:
            return "Mod4";
        default:
            return nullptr;
    }
}

}  // namespace

std::unique_ptr<VirtualKeymap> VirtualKeymap::build() {
    std::unique_ptr<VirtualKeymap> map(new VirtualKeymap);
    // One key per distinct keysym: two codes naming the same key (0x10 and 0xA0 are both
    // Shift_L) press the same key.
    std::map<quint32, quint32> keycodeOf;
    std::string keycodes;
    std::string symbols;
    std::map<std::string, std::string> modifierMap;
    for (int code = 0; code < 256; ++code) {
        const std::optional<quint32> keysym = keysymForVirtualKey(static_cast<quint8>(code));
        if (!keysym)
            continue;
        auto [entry, added] =
            keycodeOf.try_emplace(*keysym, kFirstKeycode + static_cast<quint32>(keycodeOf.size()));
        const quint32 keycode = entry->second;
        map->m_keys[static_cast<std::size_t>(code)] =
            static_cast<quint16>(keycode - kEvdevOffset + 1);
        if (!added)
            continue;
        const std::string key = "<K" + std::to_string(keycode) + ">";
        keycodes += "  " + key + " = " + std::to_string(keycode) + ";\n";
        const std::string name = keysymName(*keysym);
        const xkb_keysym_t upper = xkb_keysym_to_upper(*keysym);
        if (upper != *keysym) {
            symbols += "  key " + key + " { type = \"ALPHABETIC\", [ " + name + ", " +
                       keysymName(upper) + " ] };\n";
        } else {
            symbols += "  key " + key + " { [ " + name + " ] };\n";
        }
        if (const char* modifier = modifierOf(*keysym))
            modifierMap[modifier] += (modifierMap[modifier].empty() ? "" : ", ") + key;
    }
    for (const auto& [modifier, keys] : modifierMap)
        symbols += "  modifier_map " + modifier + " { " + keys + " };\n";
    const std::string source =
        "xkb_keymap {\n"
        "xkb_keycodes \"velmorin\" {\n  minimum = 8;\n  maximum = " +
        std::to_string(kFirstKeycode + keycodeOf.size()) + ";\n" + keycodes +
        "};\n"
        "xkb_types \"velmorin\" { include \"complete\" };\n"
        "xkb_compatibility \"velmorin\" { include \"complete\" };\n"
        "xkb_symbols \"velmorin\" {\n" +
        symbols + "};\n};\n";

    map->m_context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!map->m_context)
        return nullptr;
    map->m_keymap = xkb_keymap_new_from_string(
        map->m_context, source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!map->m_keymap)
        return nullptr;
    // The compiled form holds no includes: the compositor needs no files of ours to read it.
    char* text = xkb_keymap_get_as_string(map->m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return nullptr;
    map->m_text =
        QByteArray(text, static_cast<qsizetype>(std::char_traits<char>::length(text)) + 1);
    free(text);
    map->m_state = xkb_state_new(map->m_keymap);
    if (!map->m_state)
        return nullptr;
    return map;
}

VirtualKeymap::~VirtualKeymap() {
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
}

std::optional<quint32> VirtualKeymap::keyFor(quint8 virtualKey) const {
    if (const quint16 stored = m_keys[virtualKey])
        return stored - 1u;
    return std::nullopt;
}

std::optional<VirtualKeymap::Modifiers> VirtualKeymap::update(quint32 key, bool pressed) {
    xkb_state_update_key(m_state, key + kEvdevOffset, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    const Modifiers now{
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE),
    };
    if (now == m_modifiers)
        return std::nullopt;
    m_modifiers = now;
    return now;
}

void VirtualKeymap::reset() {
    xkb_state_unref(m_state);
    m_state = xkb_state_new(m_keymap);
    m_modifiers = {};
}

}  // namespace velmorin::wayland
