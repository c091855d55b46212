/*
 * Turns a text into its record-line form: it comes back untouched when every character is plain,
 * and otherwise each other character is escaped from the table or in hex.
 */
#include "platform/eventsink.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velmorin {

namespace {

// The characters written as a backslash and a letter; every other control character is "\xHH".
constexpr std::pair<char16_t, char> kNamedEscapes[] = {
    {u'\\', '\\'}, {u'\n', 'n'}, {u'\r', 'r'}, {u'\t', 't'}};

}  // namespace

QString escapeForRecord(const QString& text) {
    // Plain means neither a backslash nor a C0 control (below 0x20), DEL (0x7F) or a C1 control
    // (0x80 to 0x9F).
    const auto plain = [](QChar c) {
        return c != u'\\' && c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F);
    };
    if (std::all_of(text.begin(), text.end(), plain))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (plain(c)) {
            escaped.append(c);
            continue;
        }
        const auto* named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                         [c](const auto& pair) { return pair.first == c; });
        // Characters not in the table are written in base 16 as two digits padded with '0', so ESC
        // (0x1B) becomes \x1b; no non-plain code is above 0x9F, so two digits always suffice.
        if (named != std::end(kNamedEscapes))
            escaped.append(u'\\').append(QLatin1Char(named->second));
        else
            escaped.append(QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')));
    }
    return escaped;
}

}  // namespace velmorin
