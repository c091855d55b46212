/*
 * Cuts fields out of task lines at the first occurrence of each marker, skipping one blank on each
 * side. For Cal and If* operands, it records every sign found and splits at the one latest in list
 * order.
 */
#include "language/fieldbetween.h"

namespace velmorin {

std::optional<QString> FieldBetween(QStringView line, QStringView open, QStringView close) {
    const qsizetype a = line.indexOf(open);
    const qsizetype b = line.indexOf(close);
    if (a < 0 || b < 0)
        return std::nullopt;
    // In "A [ x ]", open "[" is at 2 and close "]" at 6. Start is 4 and length 1, so the field is
    // "x".
    const qsizetype start = a + open.size() + 1;
    const qsizetype length = b - a - open.size() - 2;
    if (length < 0)
        return std::nullopt;
    // start + length == b - 1, so the field always lies inside the line.
    return line.mid(start, length).toString();
}

template <std::size_t N>
OperandCut cutOperands(QStringView line, const std::array<char16_t, N>& signs) {
    OperandCut cut;
    qsizetype last = -1;
    for (std::size_t i = 0; i < N; ++i) {
        const qsizetype s = line.indexOf(QChar(signs[i]));
        if (s >= 0) {
            cut.signs |= 1u << i;
            // last ends as the position of the highest-indexed sign present, which need not be the
            // rightmost sign in the line.
            last = s;
        }
    }
    if (last < 0)
        return cut;
    const qsizetype a = line.indexOf(marker::kOpen);
    const qsizetype b = line.indexOf(marker::kClose);
    if (a < 0 || b < 0)
        return cut;
    const qsizetype leftLength = last - a - 2;
    const qsizetype rightLength = b - last - 2;
    if (leftLength < 0 || rightLength < 0)
        return cut;
    cut.left = line.mid(a + 2, leftLength).toString();
    cut.right = line.mid(last + 1, rightLength).toString();
    return cut;
}

// The template body lives only in this file, so these explicit instantiations are the only sign
// lists callers can use.
template OperandCut cutOperands(QStringView, const std::array<char16_t, kCalcSigns.size()>&);
template OperandCut cutOperands(QStringView, const std::array<char16_t, kCompareSigns.size()>&);

}  // namespace velmorin
