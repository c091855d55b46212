#pragma once

#include "dialogs/declaration.h"

#include <QChar>

#include <optional>

namespace velmorin::dialogs {

// The character a field takes for a typed one: the same, a replacement (a capital folded), or
// nothing (refused, with a beep). Backspace always passes.
std::optional<QChar> filterCharacter(Filter filter, int kind, QChar typed);

}  // namespace velmorin::dialogs
