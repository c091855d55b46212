#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QApplication;

namespace velmorin::appearance {

inline const QString kCaption = QStringLiteral(u"Velmorin２");
inline const QString kGothic = QStringLiteral(u"ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral(u"ＭＳ Ｐゴシック");

// Maps the Japanese Windows fonts the windows are drawn in to installed gothic fonts, makes
// "ＭＳ ゴシック" 9 point (the installed face that stands for it) the font of every control, and
// loads Qt's own Japanese texts for its dialogs and buttons.
void apply(QApplication& app);

// The installed face that stands for "ＭＳ Ｐゴシック" (itself where it is installed), once
// apply() has run.
const QString& proportionalFace();

// The program icon (rendered at build time from the icon the desktop shows) at this size, from
// the smallest picture that is at least as large.
QPixmap programPixmap(QSize size);
// The sizes a window's title bar and the task bar draw.
QIcon windowIcon();

}  // namespace velmorin::appearance
