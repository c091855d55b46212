/*
 * Builds every task-line form by joining fixed text with the shared markers. Each field is placed
 * between a blank after its opening marker and one before its closing marker, which are the two
 * characters FieldBetween skips. Cal and If* operands touch their sign with no blanks, because
 * cutOperands skips only the blanks next to the brackets.
 */
#include "language/linewriters.h"

#include "language/lineformat.h"
#include "language/number.h"

namespace velmorin::write {

namespace {

using namespace marker;

// Every field stands between a blank after its opening marker and a blank before its closing
// one; the reader skips exactly these two characters.
constexpr QStringView sp = u" ";

// Sums the piece lengths first so the line allocates once. The views only need to outlive this
// call, since append copies their characters.
QString join(std::initializer_list<QStringView> pieces) {
    qsizetype size = 0;
    for (QStringView piece : pieces)
        size += piece.size();
    QString line;
    line.reserve(size);
    for (QStringView piece : pieces)
        line.append(piece);
    return line;
}

}  // namespace

// The loop stops one short of the end so an all-zero input keeps its last zero: "000" gives "0",
// "007" gives "7", and empty input stays empty.
QString digitsAsNumberText(QStringView digits) {
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == u'0')
        ++first;
    return digits.mid(first).toString();
}

QString Var(QStringView name) {
    return join({u"Var：変数 ", kOpen, sp, name, sp, kClose, u" の準備をする"});
}

QString MovVariable(QStringView target, QStringView source) {
    return join({u"Mov：変数 ", kOpen, sp, target, sp, kClose, sp, kMovSourceOpen, sp, source, sp,
                 kMovSourceClose});
}

// The number and string forms share kMovValueClose, so only the opening marker tells them apart.
QString MovNumber(QStringView target, QStringView digits) {
    const QString number = digitsAsNumberText(digits);
    return join({u"Mov：変数 ", kOpen, sp, target, sp, kClose, sp, kMovNumberOpen, sp, number, sp,
                 kMovValueClose});
}

// The quotes added here stay in the field, which a number field never holds.
QString MovString(QStringView target, QStringView text) {
    const QString literal = quotedString(text);
    return join({u"Mov：変数 ", kOpen, sp, target, sp, kClose, sp, kMovStringOpen, sp, literal, sp,
                 kMovValueClose});
}

QString Inc(QStringView name, QStringView amount) {
    return join({u"Inc：変数 ", kOpen, sp, name, sp, kClose, sp, kIncAmountOpen, sp, amount, sp,
                 kIncAmountClose});
}

// The reader never searches for " の値を、", so it is written out only here.
QString Psh(QStringView name, QStringView row) {
    return join({u"Psh：変数 ", kOpen, sp, name, sp, kClose, u" の値を、", kPshRowOpen, sp, row, sp,
                 kPshRowClose});
}

QString Pop(QStringView row, QStringView name) {
    return join({u"Pop：変数保管庫 ", kOpen, sp, row, sp, kClose, sp, kPopNameOpen, sp, name, sp,
                 kReceiveClose});
}

QString Swp(QStringView first, QStringView second) {
    return join({u"Swp：変数 ", kOpen, sp, first, sp, kClose, sp, kSwpSecondOpen, sp, second, sp,
                 kSwpSecondClose});
}

QString Abs(QStringView name) {
    return join({u"Abs：変数 ", kOpen, sp, name, sp, kClose, u" の値を絶対値に変換"});
}

QString Neg(QStringView name) {
    return join({u"Neg：変数 ", kOpen, sp, name, sp, kClose, u" の正負を切り替える"});
}

// Cal(u"A", u'＋', u"1", u"B") gives "Cal：[ A＋1 ] を計算し、その計算結果を変数 [ B ] に格納する". The sign's view
// points at the parameter, which outlives join.
QString Cal(QStringView left, QChar sign, QStringView right, QStringView result) {
    return join({u"Cal：", kOpen, sp, left, QStringView(&sign, 1), right, sp, kClose,
                 u" を計算し、その", kCalResultOpen, sp, result, sp, kCalResultClose});
}

QString Pos(QStringView x, QStringView y) {
    return join(
        {u"Pos：マウスの座標を ", kOpen, sp, x, sp, kComma, sp, y, sp, kClose, u" に変更する"});
}

QString Clk(QStringView button) {
    return join({u"Clk：マウスの ", kOpen, sp, button, sp, kClose, u" をクリックする"});
}

// A label line has no brackets; the label follows kLabelPrefix directly, with no blank.
QString Lbl(QStringView label) {
    return join({kLabelPrefix, label});
}

// Jmp uses the same label markers as If*, so both lines hold their label between kIfLabelOpen and
// kIfLabelClose.
QString Jmp(QStringView label) {
    return join({u"Jmp：", kIfLabelOpen, sp, label, sp, kIfLabelClose});
}

QString If(QStringView left, QChar sign, QStringView right, QStringView label) {
    return join({u"If*：", kOpen, sp, left, QStringView(&sign, 1), right, sp, kClose,
                 u" の条件を満たしたら、", kIfLabelOpen, sp, label, sp, kIfLabelClose});
}

QString Wai(QStringView milliseconds) {
    return join({u"Wai：", kOpen, sp, milliseconds, sp, kClose, u" ミリ秒停止する"});
}

QString Tim(QStringView name) {
    return join({u"Tim：変数 ", kOpen, sp, name, sp, kClose, u" に現在時刻を格納する"});
}

QString Dat(QStringView name) {
    return join({u"Dat：変数 ", kOpen, sp, name, sp, kClose, u" に現在日付を格納する"});
}

QString CatVariable(QStringView row, QStringView name) {
    return join({u"Cat：変数保管庫の ", kOpen, sp, row, sp, kClose, sp, kCatTextOpen, sp, name, sp,
                 kCatTextClose});
}

// Quoting makes the text a field like a variable name, so the two Cat forms differ only in the
// quotes.
QString CatString(QStringView row, QStringView text) {
    return CatVariable(row, quotedString(text));
}

// kLrCountOpen is kLrSideClose, so one "] の [" piece closes the side and opens the count.
QString Lr(QStringView row, QStringView side, QStringView count) {
    return join({u"Lr*：変数保管庫の ", kOpen, sp, row, sp, kClose, sp, kLrSideOpen, sp, side, sp,
                 kLrSideClose, sp, count, sp, kLrCountClose});
}

QString Len(QStringView row, QStringView name) {
    return join({u"Len：変数保管庫の ", kOpen, sp, row, sp, kClose, sp, kLenNameOpen, sp, name, sp,
                 kLenNameClose});
}

QString SV(QStringView name) {
    return join({u"SV*：変数 ", kOpen, sp, name, sp, kClose, u" の値を、文字列⇔数値に変換する"});
}

QString Och(QStringView character) {
    return join({u"Och：", kOpen, sp, character, sp, kClose, u" を自動的に入力する"});
}

QString Ost(QStringView characters) {
    return join({u"Ost：文字列の ", kOpen, sp, characters, sp, kClose, u" を自動的に入力する"});
}

QString Osp(QStringView key) {
    return join({u"Osp：", kOpen, sp, key, sp, kClose, u" を自動的に入力する"});
}

// Dst, Sht and Fin are fixed lines with no field; opcodeOf reads only their first three
// characters.
QString Dst() {
    return QStringLiteral(u"Dst：アクティブなウインドウを破棄する");
}

QString Cls(QStringView row) {
    return join({u"Cls：変数保管庫の ", kOpen, sp, row, sp, kClose,
                 u" 段目の文字列をクリップボードへ送信"});
}

// The read form ends with kReceiveClose and the write form with kBinWriteClose. Their last four
// characters, kBinReadForm and kBinWriteForm, tell the two apart.
QString BinRead(QStringView row, QStringView position, QStringView name) {
    return join({u"Bin：変数保管庫 ", kOpen, sp, row, sp, kClose, u" 段目の", kBinPositionOpen, sp,
                 position, sp, kBinPositionClose, u"の値を", kBinNameOpen, sp, name, sp,
                 kReceiveClose});
}

QString BinWrite(QStringView row, QStringView position, QStringView name) {
    return join({u"Bin：変数保管庫 ", kOpen, sp, row, sp, kClose, u" 段目の", kBinPositionOpen, sp,
                 position, sp, kBinPositionClose, u"に", kBinNameOpen, sp, name, sp,
                 kBinWriteClose});
}

QString Sht() {
    return QStringLiteral(u"Sht：パソコンの電源を落とす");
}

QString Fin() {
    return QStringLiteral(u"Fin：アプリケーションを終了する");
}

}  // namespace velmorin::write
