#pragma once

#include <charconv>
#include <optional>
#include <string_view>

// The range of a run's speed factor and its plain reading, without any toolkit: the launcher
// checks `velmorin2 --start FILE --speed F` before it loads anything (runspeed.h adds the rest).
namespace velmorin::runspeed {

inline constexpr double kSlowest = 0.1;
inline constexpr double kFastest = 100;
inline constexpr double kNormal = 1;

// Whether a factor may be used: from 0.1 to 100 (not-a-number is not).
inline bool allowed(double factor) {
    return factor >= kSlowest && factor <= kFastest;
}

// A factor as a command line or the settings write it ("4", "0.5", ".5"); nothing when the text
// is no plain decimal number in range. Digits with at most one point only: "inf", "nan" and
// exponents are none of what a person means by a speed.
inline std::optional<double> readPlain(std::string_view text) {
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    double factor = 0;
    if (!digit ||
        std::from_chars(text.data(), text.data() + text.size(), factor).ptr !=
            text.data() + text.size() ||
        !allowed(factor))
        return std::nullopt;
    return factor;
}

}  // namespace velmorin::runspeed
