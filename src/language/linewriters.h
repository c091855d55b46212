#pragma once

#include "language/lineformat.h"

#include <QString>
#include <QStringView>

// The writers of every task-line form. They are the only code that builds a task line: the
// dialogs' previews call them, and the tests read their output back with the reader.
// Fields are inserted as given; callers pass what the user typed or picked.
namespace velmorin::write {

QString Var(QStringView name);
QString MovVariable(QStringView target, QStringView source);
// `digits` are the typed digits; the line holds them as number text ("007" becomes "7").
QString MovNumber(QStringView target, QStringView digits);
// `text` is the string without its enclosing double quotes; the line adds them.
QString MovString(QStringView target, QStringView text);
QString Inc(QStringView name, QStringView amount);
QString Psh(QStringView name, QStringView row);
QString Pop(QStringView row, QStringView name);
QString Swp(QStringView first, QStringView second);
QString Abs(QStringView name);
QString Neg(QStringView name);
// `sign` is one of kCalcSigns.
QString Cal(QStringView left, QChar sign, QStringView right, QStringView result);
QString Pos(QStringView x, QStringView y);
QString Clk(QStringView button);
QString Lbl(QStringView label);
QString Jmp(QStringView label);
// `sign` is one of kCompareSigns; `right` is the operand as it stands in the line (a number
// as number text, a variable name, or a string literal with its double quotes).
QString If(QStringView left, QChar sign, QStringView right, QStringView label);
QString Wai(QStringView milliseconds);
QString Tim(QStringView name);
QString Dat(QStringView name);
QString CatVariable(QStringView row, QStringView name);
QString CatString(QStringView row, QStringView text);
QString Lr(QStringView row, QStringView side, QStringView count);
QString Len(QStringView row, QStringView name);
QString SV(QStringView name);
QString Och(QStringView character);
QString Ost(QStringView characters);
QString Osp(QStringView key);
QString Dst();
QString Cls(QStringView row);
QString BinRead(QStringView row, QStringView position, QStringView name);
QString BinWrite(QStringView row, QStringView position, QStringView name);
QString Sht();
QString Fin();

// Typed digits as number text: leading zeros dropped, "0" for all zeros.
QString digitsAsNumberText(QStringView digits);

}  // namespace velmorin::write
