#pragma once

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

// The signs of Cal and If*, in the order in which they are tested.
inline constexpr std::array<char16_t, 5> kCalcSigns{u'＋', u'－', u'×', u'÷', u'％'};
inline constexpr std::array<char16_t, 6> kCompareSigns{u'＝', u'≠', u'≦', u'＜', u'≧', u'＞'};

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

// The forms of a Mov line; each test is independent (a string literal may hold another's text).
enum MovForm : unsigned { MovFromVariable = 1, MovFromNumber = 2, MovFromString = 4 };
unsigned movForms(QStringView line);

// The forms of a Bin line; both tests are independent.
enum BinForm : unsigned { BinRead = 1, BinWrite = 2 };
unsigned binForms(QStringView line);

// Text markers that open and close the fields the reader cuts. The writers of the same lines
// are in linewriters.cpp; the round-trip tests keep the two sides in step.
namespace marker {
inline constexpr QStringView kOpen = u"[";
inline constexpr QStringView kClose = u"]";
inline constexpr QStringView kComma = u",";
inline constexpr QStringView kMovSourceOpen = u"の値を、変数 [";
inline constexpr QStringView kMovSourceClose = u"] と同じ値にする";
inline constexpr QStringView kMovNumberOpen = u"の値を、数値 [";
inline constexpr QStringView kMovStringOpen = u"の値を、文字列 [";
inline constexpr QStringView kMovValueClose = u"] に変更する";
inline constexpr QStringView kIncAmountOpen = u"の値を [";
inline constexpr QStringView kIncAmountClose = u"] ほど増やす";
inline constexpr QStringView kPshRowOpen = u"変数保管庫の [";
inline constexpr QStringView kPshRowClose = u"] 段目に置く";
inline constexpr QStringView kPopNameOpen = u"段目の値を変数 [";
inline constexpr QStringView kReceiveClose = u"] で受け取る";
inline constexpr QStringView kSwpSecondOpen = u"と、変数 [";
inline constexpr QStringView kSwpSecondClose = u"] の値を入れ替える";
inline constexpr QStringView kCalResultOpen = u"計算結果を変数 [";
inline constexpr QStringView kCalResultClose = u"] に格納する";
inline constexpr QStringView kIfLabelOpen = u"次はラベル [";
inline constexpr QStringView kIfLabelClose = u"] から処理を続ける";
inline constexpr QStringView kCatTextOpen = u"段目に文字列 [";
inline constexpr QStringView kCatTextClose = u"] を追加";
inline constexpr QStringView kLrSideOpen = u"段目の文字列から [";
inline constexpr QStringView kLrSideClose = u"] の [";
inline constexpr QStringView kLrCountOpen = u"] の [";
inline constexpr QStringView kLrCountClose = u"] 文字を削除する";
inline constexpr QStringView kLenNameOpen = u"段目の文字列の長さを、変数 [";
inline constexpr QStringView kLenNameClose = u"] に格納";
inline constexpr QStringView kBinPositionOpen = u"フルパスより [";
inline constexpr QStringView kBinPositionClose = u"] バイト目";
inline constexpr QStringView kBinNameOpen = u"変数 [";
inline constexpr QStringView kBinWriteClose = u"] の値を書き込む";
inline constexpr QStringView kLabelPrefix = u"Lbl：*";
}  // namespace marker

}  // namespace velmorin
