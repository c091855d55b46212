#pragma once

#include <QByteArray>

namespace velmorin::x11 {

// Whether the X server at NAME (DISPLAY's when empty) lets us in, as the toolkit's connection
// will have to.
bool displayAnswers(const QByteArray& name);

}  // namespace velmorin::x11
