#include "engine/executors.h"
#include "language/number.h"

#include <algorithm>
#include <cmath>

namespace velmorin {

namespace {

// Lengths and counts are in characters, not UTF-16 units: Len counts a surrogate pair once and
// Lr* never cuts one in half.
qsizetype characterCount(QStringView s) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < s.size(); i += startsSurrogatePair(s, i) ? 2 : 1)
        ++count;
    return count;
}

// The UTF-16 position just after the first `characters` characters of s.
qsizetype positionAfter(QStringView s, qsizetype characters) {
    qsizetype i = 0;
    for (; characters > 0 && i < s.size(); --characters)
        i += startsSurrogatePair(s, i) ? 2 : 1;
    return i;
}

}  // namespace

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
    const std::optional<int> row = ctx.keep.rowIndex(line[CatField::Row].text);
    if (!row)
        return;
    const QString value = ctx.keep.valueAt(*row);
    if (!isStringValue(value))
        return;
    const QStringView head = stringContent(value);
    const QStringView tail = stringContent(piece);
    if (!ctx.valueFits(head.size() + tail.size() + 2, value.size()))
        return;
    ctx.keep.writeAt(*row, quotedString(head.toString().append(tail)));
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
    const QString row = ctx.keep.rowTextOf(line[LenField::Row].text);
    QString length = QStringLiteral("0");
    // The value starts at character 11, after the 10-character label; its two double quotes
    // do not count. A lone double quote counts 0 rather than -1.
    if (row.size() > kLabelWidth && row[kLabelWidth] == u'"') {
        const qsizetype characters = characterCount(QStringView(row).sliced(kLabelWidth));
        length = numberText(std::max<qsizetype>(characters - 2, 0));
    }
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
