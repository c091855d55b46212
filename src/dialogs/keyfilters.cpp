/*
 * Maps a typed character to what a field accepts. The field's Filter picks one of four small
 * filters, and for KindDependent the declared kind picks among them. Each filter returns the
 * character unchanged, a case-folded replacement, or nothing.
 */
#include "dialogs/keyfilters.h"

namespace velmorin::dialogs {

namespace {

// Backspace reaches the filters as an ordinary character, so each filter must let it through or
// the field could not be edited.
constexpr char16_t kBackspace = 8;

bool between(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

std::optional<QChar> nameFilter(char16_t c) {
    if (between(c, u'a', u'z') || c == kBackspace)
        return QChar(c);
    if (between(c, u'A', u'Z'))
        return QChar(static_cast<char16_t>(c + 32));
    return std::nullopt;
}

std::optional<QChar> numberFilter(char16_t c) {
    if (between(c, u'0', u'9') || c == kBackspace)
        return QChar(c);
    return std::nullopt;
}

// Double quotes and brackets delimit fields and strings in a task line.
std::optional<QChar> stringFilter(char16_t c) {
    if (c == u'"' || c == u'[' || c == u']')
        return std::nullopt;
    return QChar(c);
}

std::optional<QChar> upperAlnumFilter(char16_t c) {
    if (between(c, u'A', u'Z') || between(c, u'0', u'9') || c == kBackspace)
        return QChar(c);
    if (between(c, u'a', u'z'))
        return QChar(static_cast<char16_t>(c - 32));
    return std::nullopt;
}

}  // namespace

std::optional<QChar> filterCharacter(Filter filter, int kind, QChar typed) {
    const char16_t c = typed.unicode();
    switch (filter) {
        case Filter::None:
            return typed;
        case Filter::VariableName:
            return nameFilter(c);
        case Filter::UpperAlnum:
            return upperAlnumFilter(c);
        case Filter::KindDependent:
            if (kind == NumberKind)
                return numberFilter(c);
            if (kind == StringKind)
                return stringFilter(c);
            // Any kind other than NumberKind or StringKind uses the name filter, so a typed 'Q' is
            // stored as 'q'.
            return nameFilter(c);
    }
    // Reached only for a Filter value outside the listed cases, and then the character is refused.
    return std::nullopt;
}

}  // namespace velmorin::dialogs
