#pragma once

#include "language/lineformat.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace velmorin {

// Cuts one field out of a task line: the text between the first occurrence of `open` and the
// first occurrence of `close`, skipping exactly one character after `open` and one before
// `close` (the blanks of "[ " and " ]"). Nothing is trimmed.
//
// A line edited by hand may lack a marker or hold them in the wrong order; then there is no
// field and the result is empty (std::nullopt), never text from outside the line.
std::optional<QString> FieldBetween(QStringView line, QStringView open, QStringView close);

struct OperandCut {
    // Bit i is set when sign i of the sign list occurs anywhere in the line.
    unsigned signs = 0;
    // The operands cut at the last sign of the list that occurs; absent when no sign occurs or
    // the markers around it do not frame two operands.
    std::optional<QString> left;
    std::optional<QString> right;
};

// Cuts the two operands of a Cal or If* line at its sign: the left one from after "[ " up to
// the sign, the right one from after the sign up to the blank before the first "]".
template <std::size_t N>
OperandCut cutOperands(QStringView line, const std::array<char16_t, N>& signs);

}  // namespace velmorin
