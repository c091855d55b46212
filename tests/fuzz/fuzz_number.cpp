// Number reading, number text, reading again: the second reading must be the first one
// rounded to 15 significant digits (held at the largest double, as every reading is).

#include "language/number.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const double first = readNumber(text);
    if (!std::isfinite(first))
        std::abort();
    const QString written = numberText(first);
    const double second = readNumber(written);
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.14e", first);
    double expected = std::strtod(rounded, nullptr);
    if (std::isinf(expected))
        expected = expected > 0 ? DBL_MAX : -DBL_MAX;
    if (expected == 0)
        expected = 0;  // no negative zero: number text writes it as "0"
    if (second != expected || numberText(second) != written)
        std::abort();
    return 0;
}
