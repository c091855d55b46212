/*
 * The texts of the run's message boxes. The two length limits written in them, 16777216 and
 * 67108864, equal kMaxValueLength (16 << 20) and kMaxStoredLength (64 << 20) in runcontext.h, so
 * changing either constant means changing its text too.
 */
#pragma once

#include <QString>

// The texts the run shows to the user.
namespace velmorin::msg {

inline const QString kStartQuestion = QStringLiteral(u"作業を開始しますか");
inline const QString kFinished = QStringLiteral(u"終了しました");
inline const QString kStopped = QStringLiteral(u"中断しました");
inline const QString kIncString = QStringLiteral(u"文字列の増減は出来ません");
inline const QString kAbsString = QStringLiteral(u"文字列は絶対値に変換が出来ません");
inline const QString kNegString = QStringLiteral(u"文字列の正負は切替が出来ません");
inline const QString kCalcString = QStringLiteral(u"文字列は計算に使えません");
inline const QString kJumpMissing = QStringLiteral(u"ジャンプ先が見つかりません");
inline const QString kWaitString = QStringLiteral(u"時間指定に文字列は使えません");
inline const QString kPosString = QStringLiteral(u"座標に文字列は使えません");
inline const QString kFileMissing = QStringLiteral(u"ファイルが見つかりません");
inline const QString kFileUnreadable = QStringLiteral(u"ファイルを読み込めません");
inline const QString kValueTooLong =
    QStringLiteral(u"値が長すぎるため（上限は16777216文字）、ここで実行を終えます");
inline const QString kStoresTooLong = QStringLiteral(
    u"変数と変数保管庫の値が合わせて長すぎるため（上限は合計67108864文字）、ここで実行を終えます");
inline const QString kFileUnwritable = QStringLiteral(u"ファイルに書き込めません");

}  // namespace velmorin::msg
