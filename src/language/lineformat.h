#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <type_traits>

// The literal pieces of task lines that both sides of the format use: the writers build lines
// from them and the reader cuts fields between them. A piece the reader never searches for is
// written out only in the writer of its line.
namespace velmorin {

// The position an enumerator names in its list.
template <typename E>
requires std::is_enum_v<E>
constexpr std::size_t ordinal(E value) {
    return static_cast<std::size_t>(value);
}

// The signs of Cal and If*, in the order in which they are tested. The enums name the index of
// each sign in its list, so a flag bit and a sign can never drift apart.
enum class CalcSign : quint8 { Plus, Minus, Times, Divide, Remainder };
enum class CompareSign : quint8 { Equal, NotEqual, LessEqual, Less, GreaterEqual, Greater };

inline constexpr std::array<char16_t, 5> kCalcSigns{u'＋', u'－', u'×', u'÷', u'％'};
inline constexpr std::array<char16_t, 6> kCompareSigns{u'＝', u'≠', u'≦', u'＜', u'≧', u'＞'};

static_assert(kCalcSigns.size() == ordinal(CalcSign::Remainder) + 1);
static_assert(kCompareSigns.size() == ordinal(CompareSign::Greater) + 1);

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
// The piece between the side and the count closes the one and opens the other.
inline constexpr QStringView kLrSideClose = u"] の [";
inline constexpr QStringView kLrCountOpen = kLrSideClose;
inline constexpr QStringView kLrCountClose = u"] 文字を削除する";
inline constexpr QStringView kLenNameOpen = u"段目の文字列の長さを、変数 [";
inline constexpr QStringView kLenNameClose = u"] に格納";
inline constexpr QStringView kBinPositionOpen = u"フルパスより [";
inline constexpr QStringView kBinPositionClose = u"] バイト目";
inline constexpr QStringView kBinNameOpen = u"変数 [";
inline constexpr QStringView kBinWriteClose = u"] の値を書き込む";
inline constexpr QStringView kLabelPrefix = u"Lbl：*";
// A comment line begins with it; the editor's toggle writes it with a blank after.
inline constexpr QStringView kComment = u"//";

// The tests that tell the forms of Mov and Bin apart look for a marker without its bracket.
inline constexpr QStringView kMovSourceForm = kMovSourceOpen.chopped(2);
inline constexpr QStringView kMovNumberForm = kMovNumberOpen.chopped(2);
inline constexpr QStringView kMovStringForm = kMovStringOpen.chopped(2);
inline constexpr QStringView kBinReadForm = kReceiveClose.last(4);
inline constexpr QStringView kBinWriteForm = kBinWriteClose.last(4);
}  // namespace marker

// A comment never runs, and is meant not to: the checker passes it by, as it does an empty line.
inline bool isComment(QStringView line) {
    return line.startsWith(marker::kComment);
}

// A line feed inside a task line (only from hand-edited files) is shown as this mark, so the line
// stays one row wherever it is listed; IPA Gothic has the glyph.
inline constexpr char16_t kLineFeedMark = u'⏎';

inline QString asOneRow(QString text) {
    return text.replace(u'\n', QChar(kLineFeedMark));
}

// The choices of Clk and Lr* that the run engine acts on.
namespace choice {
inline constexpr QStringView kLeftButton = u"左ボタン";
inline constexpr QStringView kRightButton = u"右ボタン";
inline constexpr QStringView kLeftSide = u"左";
inline constexpr QStringView kRightSide = u"右";
}  // namespace choice

}  // namespace velmorin
