#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace velmorin::wayland {

// The keymap of our virtual keyboard: one key for each keysym the virtual-key table names, so
// every code types its key whatever keymap the user's own keyboard has. Letters have their
// capital on the second level (Shift and Caps Lock work as on a real keyboard); the keypad
// keys have a single level, so they type their digit whatever the Num Lock state.
class VirtualKeymap {
public:
    // Nothing when libxkbcommon cannot compile the keymap.
    static std::unique_ptr<VirtualKeymap> build();
    ~VirtualKeymap();
    VirtualKeymap(const VirtualKeymap&) = delete;
    VirtualKeymap& operator=(const VirtualKeymap&) = delete;

    // The keymap as the compositor reads it (xkb text format v1, ended by a NUL).
    const QByteArray& text() const { return m_text; }
    // The evdev key code (xkb key code less 8) of a virtual key, nothing when it has none.
    std::optional<quint32> keyFor(quint8 virtualKey) const;

    // The modifiers after a key went down or up, as the virtual keyboard must report them
    // itself: {depressed, latched, locked, group}. Nothing when they did not change.
    using Modifiers = std::array<quint32, 4>;
    std::optional<Modifiers> update(quint32 key, bool pressed);
    // Forgets every held key and lock (a fresh keyboard).
    void reset();

private:
    VirtualKeymap() = default;

    QByteArray m_text;
    std::array<quint16, 256> m_keys{};  // virtual-key code → evdev key code + 1, 0 for none
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    Modifiers m_modifiers{};
};

}  // namespace velmorin::wayland
