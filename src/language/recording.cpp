/*
 * Turns a stream of raw keyboard and mouse events into task lines. Recorder::add dispatches each
 * event to handlers that track held modifiers and pressed buttons: letters and digits gather into
 * one typed run written as Och or Ost, special keys become Osp, and a click becomes Pos plus Clk.
 * Before each written action a Wai line holds the pause since the previous action, less its replay
 * time, when that exceeds the threshold. Chords, drags and other buttons are counted for report()
 * instead. finish() must be called to write the last typed run.
 */
#include "language/recording.h"

#include "language/commands.h"
#include "language/lineformat.h"
#include "language/linewriters.h"

namespace velmorin::recording {

namespace {

// Indexed by the numbers modifierOf returns and by Modifier, so the order Ctrl, Alt, Shift, Win
// must match both.
constexpr std::array<const char16_t*, 4> kModifierNames{u"Ctrl", u"Alt", u"Shift", u"Win"};

// The modifier a virtual-key code names, left, right or either.
std::optional<int> modifierOf(quint8 vk) {
    // Windows virtual-key codes: the generic, left and right codes of a modifier map to one index;
    // Win has only left and right codes.
    switch (vk) {
        case 0x11:
        case 0xA2:
        case 0xA3:
            return 0;  // Ctrl
        case 0x12:
        case 0xA4:
        case 0xA5:
            return 1;  // Alt
        case 0x10:
        case 0xA0:
        case 0xA1:
            return 2;  // Shift
        case 0x5B:
        case 0x5C:
            return 3;  // Win
        default:
            return std::nullopt;
    }
}

bool isTypable(quint8 vk) {
    // Virtual-key codes for digits and capital letters equal their ASCII codes, so the code itself
    // is the character.
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
}

// The entry of the special-key list for a virtual-key code: its exact text.
std::optional<QString> specialKeyEntry(quint8 vk) {
    // A linear search; the first entry whose code matches wins.
    for (const std::u16string_view entry : kSpecialKeys) {
        if (specialKeyCode(entry) == vk)
            return QString::fromUtf16(entry.data(), qsizetype(entry.size()));
    }
    return std::nullopt;
}

// The name of a key in the report: letters and digits as capitals, special keys as the list
// names them, others as the desktop does.
QString keyDisplayName(const RawEvent& event) {
    if (event.virtualKey) {
        if (isTypable(*event.virtualKey))
            return QString(QChar(char16_t(*event.virtualKey)));
        if (const auto entry = specialKeyEntry(*event.virtualKey))
            return entry->mid(7);
    }
    return event.keyName.isEmpty() ? QStringLiteral("?") : event.keyName;
}

QString buttonName(const RawEvent& event) {
    switch (event.button) {
        case Button::Left:
            return QStringLiteral("左クリック");
        case Button::Right:
            return QStringLiteral("右クリック");
        case Button::Middle:
            return QStringLiteral("中ボタン");
        case Button::Wheel:
            return QStringLiteral("ホイール");
        case Button::None:
        case Button::Other:
            break;
    }
    // None and Other get a numbered name built from buttonNumber.
    return QStringLiteral("ボタン%1").arg(event.buttonNumber);
}

int buttonSlot(Button button) {
    // Only Left and Right reach this, giving the two slots of m_buttons.
    return button == Button::Left ? 0 : 1;
}

}  // namespace

// A negative threshold becomes 0, which pauseBefore treats as pauses turned off.
Recorder::Recorder(int pauseThresholdMs) : m_pauseThresholdMs(qMax(0, pauseThresholdMs)) {}

Feed Recorder::add(const RawEvent& event) {
    // Once stopped, every later event is refused.
    if (m_stopped)
        return Feed::Stop;
    switch (event.kind) {
        case EventKind::KeyDown:
            if (event.virtualKey == kStopVirtualKey) {
                // Ctrl+Alt+Pause ends a recording too; the modifiers held for it are not actions.
                m_modifiers = {};
                // Pending typed characters are not written here; finish() does that.
                m_stopped = true;
                return Feed::Stop;
            }
            key(event);
            break;
        case EventKind::KeyUp:
            // Only modifier key-ups matter; other keys act on their key-down.
            if (event.virtualKey) {
                if (const auto modifier = modifierOf(*event.virtualKey))
                    modifierReleased(Modifier(*modifier), event);
            }
            break;
        case EventKind::ButtonDown:
            buttonPressed(event);
            break;
        case EventKind::ButtonUp:
            buttonReleased(event);
            break;
        case EventKind::Motion:
            motion(event);
            break;
    }
    return Feed::Continue;
}

void Recorder::finish() {
    flushCharacters();
    m_modifiers = {};
    m_buttons = {};
    m_stopped = true;
}

QString Recorder::report() const {
    if (m_unexpressed.isEmpty())
        return {};
    QStringList items;
    for (const Unexpressed& item : m_unexpressed)
        items << QStringLiteral("%1 ×%2").arg(item.name).arg(item.count);
    return QStringLiteral("記録できなかった操作: ") + items.join(QStringLiteral(", "));
}

void Recorder::key(const RawEvent& event) {
    if (event.virtualKey) {
        if (const auto modifier = modifierOf(*event.virtualKey)) {
            HeldModifier& held = m_modifiers[*modifier];
            // Auto-repeated key-downs of a held modifier keep the first press time.
            if (!held.held)
                held = {.held = true, .used = false, .pressedMs = event.timeMs};
            return;
        }
    }
    const QString prefix = modifierPrefix();
    // A key pressed with a modifier held is a chord the lines cannot express; modifierPrefix also
    // marks those modifiers used, so their release writes nothing more.
    if (!prefix.isEmpty() || !event.virtualKey) {
        unexpressed(prefix + keyDisplayName(event));
        return;
    }
    const quint8 vk = *event.virtualKey;
    if (isTypable(vk)) {
        character(event.timeMs, QChar(char16_t(vk)));
    } else if (const auto entry = specialKeyEntry(vk)) {
        // Counts as one stroke of replay time.
        action(event.timeMs, {write::Osp(*entry)}, 1);
    } else {
        unexpressed(keyDisplayName(event));
    }
}

void Recorder::modifierReleased(Modifier modifier, const RawEvent& event) {
    HeldModifier& held = m_modifiers[modifier];
    // Nothing is held after a stop or finish, or when the key-down was never seen.
    if (!held.held)
        return;
    const HeldModifier was = held;
    held = {};
    if (was.used)
        return;
    // A modifier pressed and released alone is a key of its own; the special-key list has Alt
    // and the Windows key (the left one) but neither Shift nor Ctrl.
    const quint8 vk = *event.virtualKey;
    // The right Windows key (0x5C) is not taken here and falls through to the unexpressed name
    // below.
    if (modifier == Alt || vk == 0x5B) {
        if (!modifierPrefix().isEmpty()) {
            unexpressed(modifierPrefix() + keyDisplayName(event));
        } else {
            // Dated at the press, not the release; relies on the special-key list holding entries
            // for 0x12 and 0x5B.
            action(was.pressedMs, {write::Osp(*specialKeyEntry(modifier == Alt ? 0x12 : 0x5B))}, 1);
        }
        return;
    }
    // Ctrl released alone while Shift is still held gives "Shift+Ctrl", since Ctrl's own state was
    // already cleared.
    unexpressed(modifierPrefix() + QString::fromUtf16(kModifierNames[modifier]));
}

void Recorder::buttonPressed(const RawEvent& event) {
    // Computing the prefix marks held modifiers used even for buttons other than left and right.
    const QString prefix = modifierPrefix();
    if (event.button == Button::Left || event.button == Button::Right) {
        if (!prefix.isEmpty()) {
            unexpressed(prefix + buttonName(event));
            return;
        }
        // Nothing is written yet; the click is written at release with this press time and
        // position.
        m_buttons[buttonSlot(event.button)] = {
            .held = true, .moved = false, .at = event.position, .pressedMs = event.timeMs};
        return;
    }
    unexpressed(prefix + buttonName(event));
}

void Recorder::buttonReleased(const RawEvent& event) {
    if (event.button != Button::Left && event.button != Button::Right)
        return;
    HeldButton& held = m_buttons[buttonSlot(event.button)];
    if (!held.held)
        return;
    // Running motion with the release position first catches a drag whose last move arrives only
    // with the release.
    motion(event);
    const HeldButton was = held;
    held = {};
    if (was.moved) {
        unexpressed(QStringLiteral("ドラッグ"));
        return;
    }
    const QString button =
        (event.button == Button::Left ? choice::kLeftButton : choice::kRightButton).toString();
    // Both lines are replayed as one stroke.
    action(
        was.pressedMs,
        {write::Pos(QString::number(was.at.x()), QString::number(was.at.y())), write::Clk(button)},
        1);
}

void Recorder::motion(const RawEvent& event) {
    for (HeldButton& held : m_buttons) {
        // The distance is |dx|+|dy| from the press point, and once set, moved stays set until
        // release.
        if (held.held && (event.position - held.at).manhattanLength() > kDragDistance)
            held.moved = true;
    }
}

std::optional<qint64> Recorder::pauseBefore(qint64 timeMs) const {
    if (!m_lastActionMs || m_pauseThresholdMs == 0)
        return std::nullopt;
    // The previous action's replay time is subtracted because replay already spends it: with
    // threshold 500, a previous action at 1000 ms replaying for R ms and a new one at 2000 ms, the
    // pause is 1000 - R, written only if above 500.
    const qint64 pause = timeMs - *m_lastActionMs - m_lastActionReplayMs;
    if (pause > m_pauseThresholdMs)
        return pause;
    return std::nullopt;
}

void Recorder::action(qint64 timeMs, const QStringList& lines, int strokes) {
    // Flushing first keeps the pending typed run ahead of this action in the lines.
    flushCharacters();
    if (const auto pause = pauseBefore(timeMs))
        m_lines << write::Wai(QString::number(*pause));
    m_lines << lines;
    m_lastActionMs = timeMs;
    // The replay time of this action, subtracted from the next pause.
    m_lastActionReplayMs = strokes * kStrokeMs;
}

void Recorder::character(qint64 timeMs, QChar character) {
    // A character joins the run only with no pause before it and room under kMaxOstCharacters;
    // otherwise the run is written and a Wai may come before the new run.
    const bool joins =
        !m_characters.isEmpty() && !pauseBefore(timeMs) && m_characters.size() < kMaxOstCharacters;
    if (!joins) {
        flushCharacters();
        if (const auto pause = pauseBefore(timeMs))
            m_lines << write::Wai(QString::number(*pause));
    }
    m_characters += character;
    m_lastActionMs = timeMs;
    // Each character counts one stroke, so the next pause is measured from the last character.
    m_lastActionReplayMs = kStrokeMs;
}

void Recorder::flushCharacters() {
    // One character becomes Och, several become Ost, and an empty run writes nothing.
    if (m_characters.size() == 1)
        m_lines << write::Och(m_characters);
    if (m_characters.size() > 1)
        m_lines << write::Ost(m_characters);
    m_characters.clear();
}

void Recorder::unexpressed(const QString& name) {
    // Whatever was left out ends a run of typed keys: the replay must not join what was apart.
    flushCharacters();
    // Repeats add to the first entry with that name, so the report keeps the order of first
    // appearance.
    for (Unexpressed& item : m_unexpressed) {
        if (item.name == name) {
            ++item.count;
            return;
        }
    }
    m_unexpressed.append({.name = name, .count = 1});
}

// Not const: each held modifier it names is marked used, so its release is not recorded as a lone
// key. The order is Ctrl, Alt, Shift, Win, as in "Ctrl+Shift+".
QString Recorder::modifierPrefix() {
    QString prefix;
    for (int m = 0; m < kModifierCount; ++m) {
        if (!m_modifiers[m].held)
            continue;
        m_modifiers[m].used = true;
        prefix += QString::fromUtf16(kModifierNames[m]) + u'+';
    }
    return prefix;
}

}  // namespace velmorin::recording
