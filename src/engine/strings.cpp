#include "engine/executors.h"
#include "language/number.h"

#include <algorithm>
#include <cmath>

namespace velmorin {

void Run_Cat(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    // A field with a double quote is a string literal; anything else names a variable, whose
    // value must be a string too.
    QString piece = line[CatField::Text].text;
    if (!isStringValue(piece)) {
        piece = ctx.Var_Get(line[CatField::Text]);
        if (!isStringValue(piece))
            return;
    }
    const QString& row = line[CatField::Row].text;
    const std::optional<int> target = ctx.keep.writtenRow(row);
    if (!target)
        return;
    // The row's own value, not a copy: a copy would make the append below copy the whole
    // string.
    const QString& value = ctx.keep.valueAt(*target);
    if (!isStringValue(value))
        return;
    const QStringView tail = stringContent(piece);
    // The limit counts characters; UTF-16 units are never fewer, so only a value longer than
    // the limit in units needs its characters, which the store keeps counted.
    const qsizetype units = stringContent(value).size() + tail.size() + 2;
    const qsizetype length = units > RunContext::kMaxValueLength
                                 ? std::max<qsizetype>(ctx.keep.characterCountAt(*target) - 2, 0) +
                                       characterCount(tail) + 2
                                 : units;
    if (!ctx.valueFits(length, units, value.size()))
        return;
    ctx.keep.appendString(row, tail);
}

void Run_Lr(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString& row = line[LrField::Row].text;
    const QString value = ctx.keep.value(row);
    if (!isStringValue(value))
        return;
    QStringView s = stringContent(value);
    const qsizetype characters = characterCount(s);
    const double length = static_cast<double>(characters);
    const double count = line[LrField::Count].number;
    // The command never empties a string by a count that reaches its length.
    if (count < length) {
        const double kept = std::min(std::nearbyint(length - count), length);
        const qsizetype keep = static_cast<qsizetype>(std::max(kept, 0.0));
        const QString& side = line[LrField::Side].text;
        if (side == choice::kLeftSide)
            s = s.sliced(positionAfter(s, characters - keep));
        else if (side == choice::kRightSide)
            s = s.first(positionAfter(s, keep));
    }
    ctx.keepWrite(row, quotedString(s));
}

void Run_Len(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString value = ctx.keep.value(line[LenField::Row].text);
    QString length = QStringLiteral("0");
    // The value is what follows the row's 10-character label; its two double quotes do not
    // count. A lone double quote counts 0 rather than -1.
    if (startsWithQuote(value))
        length = numberText(std::max<qsizetype>(characterCount(value) - 2, 0));
    ctx.Var_Set(line[LenField::Name], length);
}

void Run_SV(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const Operand& name = line[OnlyField::Value];
    const QString v = ctx.Var_Get(name);
    if (!isStringValue(v)) {
        ctx.Var_Set(name, quotedString(v));
        return;
    }
    // A string turns into a number only when it is digits with an optional leading "-".
    if (v.size() == 3 && isDigit(v[1])) {
        ctx.Var_Set(name, QString(v[1]));
        return;
    }
    if (v.size() < 4)
        return;
    if (v[1] != u'-' && !isDigit(v[1]))
        return;
    for (qsizetype i = 2; i < v.size() - 1; ++i) {
        if (!isDigit(v[i]))
            return;
    }
    ctx.Var_Set(name, numberText(readNumber(stringContent(v))));
}

}  // namespace velmorin
