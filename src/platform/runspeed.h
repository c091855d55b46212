#pragma once

#include "platform/speedrange.h"

#include <QString>

#include <optional>

// The speed of a run: every Wai waits its time divided by the factor, nothing else changes. The
// factor comes from the 速度 menu, from `velmorin2-run --speed` and from a key binding.
namespace velmorin::runspeed {

// A factor as a command line or the settings write it ("4", "0.5"); nothing when the text is no
// plain decimal number in range.
std::optional<double> read(const QString& text);

// A factor as it is written back: "0.5", "2".
QString text(double factor);

}  // namespace velmorin::runspeed
