#include "platform/keys/keynames.h"

#include <QList>

#include <xkbcommon/xkbcommon.h>

namespace velmorin::keynames {

namespace {

const struct {
    const char16_t* name;
    Modifier modifier;
} kModifiers[] = {
    {u"ctrl", Ctrl}, {u"control", Ctrl}, {u"alt", Alt}, {u"shift", Shift}, {u"super", Super},
};

std::optional<Modifier> modifierNamed(QStringView name) {
    for (const auto& row : kModifiers) {
        if (name.compare(QStringView(row.name), Qt::CaseInsensitive) == 0)
            return row.modifier;
    }
    return std::nullopt;
}

// The exact name first: only where it names no key does case not matter (xkbcommon would take
// "A" for "a" otherwise, and the lower case is what the key is kept as anyway).
xkb_keysym_t keysymNamed(QStringView name) {
    const QByteArray latin1 = name.toLatin1();
    if (name.isEmpty() || QString::fromLatin1(latin1) != name)
        return XKB_KEY_NoSymbol;
    xkb_keysym_t keysym = xkb_keysym_from_name(latin1.constData(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol)
        keysym = xkb_keysym_from_name(latin1.constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    return keysym == XKB_KEY_NoSymbol ? keysym : xkb_keysym_to_lower(keysym);
}

}  // namespace

std::optional<KeyChord> parse(QStringView text) {
    const QList<QStringView> parts = text.split(u'+');
    KeyChord chord;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<Modifier> modifier = modifierNamed(parts[i].trimmed());
        if (!modifier)
            return std::nullopt;
        chord.modifiers |= *modifier;
    }
    chord.keysym = keysymNamed(parts.last().trimmed());
    if (chord.keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    return chord;
}

QString name(const KeyChord& chord) {
    QString text;
    for (const Modifier modifier : {Ctrl, Alt, Shift, Super}) {
        if ((chord.modifiers & modifier) == 0)
            continue;
        for (const auto& row : kModifiers) {
            if (row.modifier == modifier) {
                text += QString::fromUtf16(row.name) + u'+';
                break;
            }
        }
    }
    char buffer[64];
    if (xkb_keysym_get_name(chord.keysym, buffer, sizeof buffer) > 0)
        text += QString::fromLatin1(buffer);
    return text;
}

std::optional<KeyChord> pressed(quint8 modifiers, quint32 keysym, int qtKey) {
    if (keysym == XKB_KEY_NoSymbol) {
        // Qt's codes of letters, digits and the function keys follow their order.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            keysym = XKB_KEY_a + static_cast<quint32>(qtKey - Qt::Key_A);
        else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            keysym = XKB_KEY_0 + static_cast<quint32>(qtKey - Qt::Key_0);
        else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
            keysym = XKB_KEY_F1 + static_cast<quint32>(qtKey - Qt::Key_F1);
        else if (qtKey == Qt::Key_Pause)
            keysym = XKB_KEY_Pause;
    }
    const bool modifierAlone = (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
                               keysym == XKB_KEY_ISO_Level3_Shift;
    if (keysym == XKB_KEY_NoSymbol || modifierAlone)
        return std::nullopt;
    return KeyChord{.modifiers = modifiers, .keysym = xkb_keysym_to_lower(keysym)};
}

bool switchesTerminal(const KeyChord& chord) {
    return (chord.modifiers & (Ctrl | Alt)) == (Ctrl | Alt) && chord.keysym >= XKB_KEY_F1 &&
           chord.keysym <= XKB_KEY_F12;
}

}  // namespace velmorin::keynames
