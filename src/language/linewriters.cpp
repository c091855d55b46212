#include "language/linewriters.h"

#include "language/number.h"

namespace velmorin::write {

namespace {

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

QString digitsAsNumberText(QStringView digits) {
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == u'0')
        ++first;
    return digits.mid(first).toString();
}

QString Var(QStringView name) {
    return join({u"Var：変数 [ ", name, u" ] の準備をする"});
}

QString MovVariable(QStringView target, QStringView source) {
    return join({u"Mov：変数 [ ", target, u" ] の値を、変数 [ ", source, u" ] と同じ値にする"});
}

QString MovNumber(QStringView target, QStringView digits) {
    const QString number = digitsAsNumberText(digits);
    return join({u"Mov：変数 [ ", target, u" ] の値を、数値 [ ", number, u" ] に変更する"});
}

QString MovString(QStringView target, QStringView text) {
    const QString literal = quotedString(text);
    return join({u"Mov：変数 [ ", target, u" ] の値を、文字列 [ ", literal, u" ] に変更する"});
}

QString Inc(QStringView name, QStringView amount) {
    return join({u"Inc：変数 [ ", name, u" ] の値を [ ", amount, u" ] ほど増やす"});
}

QString Psh(QStringView name, QStringView row) {
    return join({u"Psh：変数 [ ", name, u" ] の値を、変数保管庫の [ ", row, u" ] 段目に置く"});
}

QString Pop(QStringView row, QStringView name) {
    return join({u"Pop：変数保管庫 [ ", row, u" ] 段目の値を変数 [ ", name, u" ] で受け取る"});
}

QString Swp(QStringView first, QStringView second) {
    return join({u"Swp：変数 [ ", first, u" ] と、変数 [ ", second, u" ] の値を入れ替える"});
}

QString Abs(QStringView name) {
    return join({u"Abs：変数 [ ", name, u" ] の値を絶対値に変換"});
}

QString Neg(QStringView name) {
    return join({u"Neg：変数 [ ", name, u" ] の正負を切り替える"});
}

QString Cal(QStringView left, QChar sign, QStringView right, QStringView result) {
    return join({u"Cal：[ ", left, QStringView(&sign, 1), right,
                 u" ] を計算し、その計算結果を変数 [ ", result, u" ] に格納する"});
}

QString Pos(QStringView x, QStringView y) {
    return join({u"Pos：マウスの座標を [ ", x, u" , ", y, u" ] に変更する"});
}

QString Clk(QStringView button) {
    return join({u"Clk：マウスの [ ", button, u" ] をクリックする"});
}

QString Lbl(QStringView label) {
    return join({u"Lbl：*", label});
}

QString Jmp(QStringView label) {
    return join({u"Jmp：次はラベル [ ", label, u" ] から処理を続ける"});
}

QString If(QStringView left, QChar sign, QStringView right, QStringView label) {
    return join({u"If*：[ ", left, QStringView(&sign, 1), right,
                 u" ] の条件を満たしたら、次はラベル [ ", label, u" ] から処理を続ける"});
}

QString Wai(QStringView milliseconds) {
    return join({u"Wai：[ ", milliseconds, u" ] ミリ秒停止する"});
}

QString Tim(QStringView name) {
    return join({u"Tim：変数 [ ", name, u" ] に現在時刻を格納する"});
}

QString Dat(QStringView name) {
    return join({u"Dat：変数 [ ", name, u" ] に現在日付を格納する"});
}

QString CatVariable(QStringView row, QStringView name) {
    return join({u"Cat：変数保管庫の [ ", row, u" ] 段目に文字列 [ ", name, u" ] を追加"});
}

QString CatString(QStringView row, QStringView text) {
    const QString literal = quotedString(text);
    return join({u"Cat：変数保管庫の [ ", row, u" ] 段目に文字列 [ ", literal, u" ] を追加"});
}

QString Lr(QStringView row, QStringView side, QStringView count) {
    return join({u"Lr*：変数保管庫の [ ", row, u" ] 段目の文字列から [ ", side, u" ] の [ ", count,
                 u" ] 文字を削除する"});
}

QString Len(QStringView row, QStringView name) {
    return join(
        {u"Len：変数保管庫の [ ", row, u" ] 段目の文字列の長さを、変数 [ ", name, u" ] に格納"});
}

QString SV(QStringView name) {
    return join({u"SV*：変数 [ ", name, u" ] の値を、文字列⇔数値に変換する"});
}

QString Och(QStringView character) {
    return join({u"Och：[ ", character, u" ] を自動的に入力する"});
}

QString Ost(QStringView characters) {
    return join({u"Ost：文字列の [ ", characters, u" ] を自動的に入力する"});
}

QString Osp(QStringView key) {
    return join({u"Osp：[ ", key, u" ] を自動的に入力する"});
}

QString Dst() {
    return QStringLiteral(u"Dst：アクティブなウインドウを破棄する");
}

QString Cls(QStringView row) {
    return join({u"Cls：変数保管庫の [ ", row, u" ] 段目の文字列をクリップボードへ送信"});
}

QString BinRead(QStringView row, QStringView position, QStringView name) {
    return join({u"Bin：変数保管庫 [ ", row, u" ] 段目のフルパスより [ ", position,
                 u" ] バイト目の値を変数 [ ", name, u" ] で受け取る"});
}

QString BinWrite(QStringView row, QStringView position, QStringView name) {
    return join({u"Bin：変数保管庫 [ ", row, u" ] 段目のフルパスより [ ", position,
                 u" ] バイト目に変数 [ ", name, u" ] の値を書き込む"});
}

QString Sht() {
    return QStringLiteral(u"Sht：パソコンの電源を落とす");
}

QString Fin() {
    return QStringLiteral(u"Fin：アプリケーションを終了する");
}

}  // namespace velmorin::write
