#include "language/checker.h"

#include "language/commands.h"
#include "language/keepstore.h"
#include "language/number.h"
#include "language/reader.h"
#include "language/taskcodec.h"

#include <QHash>

#include <algorithm>
#include <unordered_set>

namespace velmorin::checker {

namespace {

// A field as the finding names it, in one row whatever it holds.
QString quoted(QStringView field) {
    return asOneRow(QStringLiteral(u"[ %1 ]").arg(field));
}

// The declared name sits between "[ " and " ]": the reader skips one character after "[" and
// one before "]", so a name written "[cnt]" declares "n".
bool blankFramed(QStringView line) {
    const qsizetype open = line.indexOf(marker::kOpen);
    const qsizetype close = line.indexOf(marker::kClose);
    return open >= 0 && close > open + 2 && line[open + 1] == u' ' && line[close - 1] == u' ';
}

// The coordinates sit in "[ X , Y ]": the reader skips one character on each side of the comma
// too, so "[ 100,200 ]" runs as X 10 and Y 00.
bool commaFramed(QStringView line) {
    const qsizetype comma = line.indexOf(marker::kComma);
    return blankFramed(line) && comma > 0 && comma + 1 < line.size() && line[comma - 1] == u' ' &&
           line[comma + 1] == u' ';
}

// The line feeds of a file whose lines end in LF alone: the whole file is one task line, so
// every command after the first is part of it. How many lines there seem to be after it.
int linesRunTogether(QStringView line) {
    int count = 0;
    for (qsizetype at = line.indexOf(u'\n'); at >= 0; at = line.indexOf(u'\n', at + 1)) {
        const QStringView next = line.sliced(at + 1);
        const bool command = opcodeOf(next) && next.size() > 3 && next[3] == u'：';
        if (command || isComment(next))
            ++count;
    }
    return count;
}

// Where the jumps go: Jmp takes the first line of a label, If* the last.
struct LabelLines {
    int first = 0;
    int last = 0;
    int count = 0;
};

class Checker {
public:
    explicit Checker(const QStringList& lines) : m_lines(lines) {}

    std::vector<Finding> run() {
        collectLabels();
        for (int i = 0; i < m_lines.size(); ++i) {
            m_index = i;
            checkEncoding(m_lines[i]);
            checkLineEnds(m_lines[i]);
            checkLine(m_lines[i]);
        }
        std::stable_sort(m_findings.begin(), m_findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(m_findings);
    }

private:
    void report(QString text) { m_findings.push_back({m_index, std::move(text)}); }
    void report(int line, QString text) { m_findings.push_back({line, std::move(text)}); }

    void collectLabels() {
        for (int i = 0; i < m_lines.size(); ++i) {
            const std::optional<QStringView> name = labelOf(m_lines[i]);
            if (!name)
                continue;
            LabelLines& lines = m_labels[name->toString()];
            if (lines.count++ == 0)
                lines.first = i;
            lines.last = i;
            if (lines.count == 2)
                m_secondDefinitions.push_back(name->toString());
        }
        for (const QString& name : m_secondDefinitions) {
            const LabelLines& lines = m_labels[name];
            report(lines.last,
                   QStringLiteral(u"ラベル %1 が%2か所にあります（Jmp は %3行目へ、If* は "
                                  u"%4行目へ進みます）")
                       .arg(quoted(name))
                       .arg(lines.count)
                       .arg(lines.first + 1)
                       .arg(lines.last + 1));
        }
    }

    void checkEncoding(const QString& line) {
        // A byte that was no character of the file's encoding was read as the replacement
        // character.
        if (line.contains(QChar::ReplacementCharacter))
            report(QStringLiteral(u"文字として読めないバイトがあり、「\uFFFD」として読みました"));
        else if (taskcodec::encode({line}).unencodableLine)
            report(QStringLiteral(u"タスクファイル（Shift_JIS）に保存できない文字があります"));
    }

    void checkLineEnds(const QString& line) {
        if (const int together = linesRunTogether(line))
            report(QStringLiteral(u"行が CR LF ではなく LF だけで区切られているため、後に続く %1 "
                                  u"行はこの行の一部になり、実行されません")
                       .arg(together));
    }

    void checkLine(const QString& text) {
        const DecodedLine line = readLine(text);
        if (!line.opcode) {
            checkOpcode(text);
            return;
        }
        if (!line.complete()) {
            report(QStringLiteral(u"[ ] の位置や文言が崩れているため、この行は実行されません"));
            return;
        }
        switch (*line.opcode) {
            case Opcode::Var:
                if (!blankFramed(text))
                    report(
                        QStringLiteral(u"名前が「[ 」と「 ]」の間にないため、変数 %1 を準備します")
                            .arg(quoted(line[OnlyField::Value].text)));
                m_declared.insert(line[OnlyField::Value].key.label());
                return;
            case Opcode::Mov:
                return checkMov(line);
            case Opcode::Inc:
                variable(line[IncField::Name]);
                return number(line[IncField::Amount], u"%1 ほど増やします");
            case Opcode::Psh:
                variable(line[PshField::Name]);
                return keepRow(line[PshField::Row]);
            case Opcode::Pop:
                keepRow(line[PopField::Row]);
                return variable(line[PopField::Name]);
            case Opcode::Swp:
                variable(line[SwpField::First]);
                return variable(line[SwpField::Second]);
            case Opcode::Abs:
            case Opcode::Neg:
            case Opcode::Tim:
            case Opcode::Dat:
            case Opcode::SV:
                return variable(line[OnlyField::Value]);
            case Opcode::Cal:
                operand(line[CalField::Left], u"%1 として計算します");
                operand(line[CalField::Right], u"%1 として計算します");
                return variable(line[CalField::Result]);
            case Opcode::Pos:
                if (!commaFramed(text))
                    report(
                        QStringLiteral(u"座標が「[ X , Y ]」の形に並んでいないため、X 座標 %1、"
                                       u"Y 座標 %2 として読まれます")
                            .arg(quoted(line[PosField::X].text), quoted(line[PosField::Y].text)));
                operand(line[PosField::X], u"X 座標を %1 にします");
                return operand(line[PosField::Y], u"Y 座標を %1 にします");
            case Opcode::Clk:
                return checkClk(line[OnlyField::Value].text);
            case Opcode::Lbl:
                if (!labelOf(text))
                    report(QStringLiteral(
                        u"ラベルの行は「Lbl：*」で始まるため、これはラベルになりません"));
                return;
            case Opcode::Jmp:
                return jumpTarget(line[OnlyField::Value].text);
            case Opcode::If:
                return checkIf(line);
            case Opcode::Wai:
                return operand(line[OnlyField::Value], u"%1 ミリ秒待ちます");
            case Opcode::Cat:
                keepRow(line[CatField::Row]);
                if (isStringValue(line[CatField::Text].text))
                    checkLiteral(line[CatField::Text].text);
                else
                    variable(line[CatField::Text]);
                return;
            case Opcode::Lr:
                return checkLr(line);
            case Opcode::Len:
                keepRow(line[LenField::Row]);
                return variable(line[LenField::Name]);
            case Opcode::Och:
                return checkOch(line[OnlyField::Value].text);
            case Opcode::Ost:
                return checkOst(line[OnlyField::Value].text);
            case Opcode::Osp:
                return checkOsp(line[OnlyField::Value].text);
            case Opcode::Cls:
                return keepRow(line[OnlyField::Value]);
            case Opcode::Bin:
                return checkBin(line);
            case Opcode::Dst:
            case Opcode::Sht:
            case Opcode::Fin:
                return;
        }
    }

    // Comments and empty lines are meant to do nothing; any other text was meant to run.
    void checkOpcode(const QString& text) {
        if (text.isEmpty() || isComment(text))
            return;
        report(QStringLiteral(u"命令 [ %1 ] はないため、この行は実行されません").arg(text.left(3)));
    }

    void checkMov(const DecodedLine& line) {
        variable(line[MovField::Target]);
        if (line.holds(MovForm::FromString) && line.has(MovField::Literal))
            checkLiteral(line[MovField::Literal].text);
        const bool anyForm = line.holds(MovForm::FromVariable) || line.holds(MovForm::FromNumber) ||
                             line.holds(MovForm::FromString);
        if (!anyForm) {
            report(QStringLiteral(u"変更後の値の書き方がないため、この行は何もしません"));
            return;
        }
        if (line.holds(MovForm::FromVariable)) {
            if (line.has(MovField::Source))
                variable(line[MovField::Source]);
            else
                formPassedOver();
        }
        if (line.holds(MovForm::FromNumber) && !line.has(MovField::Number))
            formPassedOver();
        // The variable gets the text as written; whatever computes with it reads the number.
        if (line.holds(MovForm::FromNumber) && line.has(MovField::Number))
            number(line[MovField::Number], u"計算や比較では %1 になります");
        if (line.holds(MovForm::FromString) && !line.has(MovField::Literal))
            formPassedOver();
    }

    void checkIf(const DecodedLine& line) {
        variable(line[IfField::Left]);
        const Operand& right = line[IfField::Right];
        if (!comparandStandsForItself(right.text))
            variable(right);
        // A string literal is compared with both its quotes; without the closing one it can
        // never equal a string value.
        if (startsWithQuote(right.text) && (right.text.size() < 2 || right.text.back() != u'"'))
            report(QStringLiteral(u"文字列 %1 の終わりに「\"」がないため、値 %2 と比べます")
                       .arg(quoted(right.text), right.text));
        const QString& label = line[IfField::Label].text;
        if (!m_labels.contains(label))
            report(QStringLiteral(u"ラベル %1 がないため、条件を満たしても分岐しません")
                       .arg(quoted(label)));
    }

    void checkLr(const DecodedLine& line) {
        keepRow(line[LrField::Row]);
        number(line[LrField::Count], u"%1 文字を削除します");
        const QString& side = line[LrField::Side].text;
        if (side != choice::kLeftSide && side != choice::kRightSide)
            report(QStringLiteral(u"%1 は「%2」でも「%3」でもないため、文字を削除しません")
                       .arg(quoted(side), choice::kLeftSide, choice::kRightSide));
    }

    void checkBin(const DecodedLine& line) {
        keepRow(line[BinField::Row]);
        variable(line[BinField::Position]);
        if (!line.holds(BinForm::Read) && !line.holds(BinForm::Write)) {
            report(QStringLiteral(u"読むか書くかの書き方がないため、この行は何もしません"));
            return;
        }
        if (line.holds(BinForm::Read)) {
            if (line.has(BinField::ReadName))
                variable(line[BinField::ReadName]);
            else
                formPassedOver();
        }
        if (line.holds(BinForm::Write)) {
            if (line.has(BinField::WriteName))
                variable(line[BinField::WriteName]);
            else
                formPassedOver();
        }
    }

    void checkClk(const QString& button) {
        if (button != choice::kLeftButton && button != choice::kRightButton)
            report(QStringLiteral(u"ボタン %1 は「%2」でも「%3」でもないため、クリックしません")
                       .arg(quoted(button), choice::kLeftButton, choice::kRightButton));
    }

    static bool isKeyCharacter(QChar c) { return isDigit(c) || (c >= u'A' && c <= u'Z'); }

    void checkOch(const QString& character) {
        if (character.size() != 1 || !isKeyCharacter(character.front()))
            report(QStringLiteral(u"文字 %1 は 0～9、A～Z の1文字ではありません")
                       .arg(quoted(character)));
    }

    void checkOst(const QString& characters) {
        if (characters.isEmpty() || !std::all_of(characters.begin(), characters.end(),
                                                 [](QChar c) { return isKeyCharacter(c); }))
            report(QStringLiteral(u"文字列 %1 に 0～9、A～Z 以外の文字があります")
                       .arg(quoted(characters)));
    }

    void checkOsp(const QString& key) {
        const bool listed =
            std::any_of(kSpecialKeys.begin(), kSpecialKeys.end(),
                        [&](std::u16string_view entry) { return QStringView(entry) == key; });
        if (!listed)
            report(QStringLiteral(u"特殊キー %1 は特殊キーの一覧にありません").arg(quoted(key)));
    }

    void formPassedOver() {
        report(QStringLiteral(u"[ ] の位置や文言が崩れているため、この行の一部は実行されません"));
    }

    // A string literal keeps its double quotes in the value; without them it is no string.
    void checkLiteral(const QString& literal) {
        if (literal.size() >= 2 && startsWithQuote(literal) && literal.back() == u'"')
            return;
        if (isStringValue(literal)) {
            report(QStringLiteral(u"文字列 %1 が「\"」で囲まれていないため、最初と最後の1文字を"
                                  u"除いた文字列になります")
                       .arg(quoted(literal)));
        } else {
            report(QStringLiteral(u"文字列 %1 が「\"」で囲まれていないため、文字列ではなく数値 %2 "
                                  u"になります")
                       .arg(quoted(literal), numberText(readNumber(literal))));
        }
    }

    void keepRow(const Operand& row) {
        if (!KeepStore::rowNumber(row.text)) {
            report(QStringLiteral(u"変数保管庫に %1 段目はありません（0～15 段目）")
                       .arg(quoted(row.text)));
            return;
        }
        number(row, u"変数保管庫の %1 段目を使います");
    }

    // A field the engine reads as a number: a text that is no number, or nothing, still reads
    // as one. EFFECT says what the line then does with it (%1: the number).
    void number(const Operand& field, const char16_t* effect) {
        const NumberReading reading = readNumberField(field.text);
        const QString value = numberText(reading.value);
        const QString does = QString::fromUtf16(effect).arg(value);
        if (field.text.isEmpty()) {
            report(QStringLiteral(u"%1 は空欄のため、数値 0 と読まれます（%2）")
                       .arg(quoted(field.text), does));
        } else if (!reading.whole) {
            report(QStringLiteral(u"%1 は数値 %2 と読まれます（%3）")
                       .arg(quoted(field.text), value, does));
        }
    }

    // A field that names a variable, or a number when it starts with a digit; an empty one is
    // read as 0 without any lookup.
    void operand(const Operand& field, const char16_t* effect) {
        if (standsForItself(field.text))
            number(field, effect);
        else
            variable(field);
    }

    void variable(const Operand& name) {
        if (!m_declared.contains(name.key.label()) && m_reported.insert(name.key.label()).second)
            report(QStringLiteral(u"変数 %1 は、これより前の Var 行で準備されていません")
                       .arg(quoted(name.text)));
    }

    void jumpTarget(const QString& label) {
        if (!m_labels.contains(label))
            report(QStringLiteral(u"ラベル %1 がないため、ジャンプできません").arg(quoted(label)));
    }

    const QStringList& m_lines;
    int m_index = 0;
    std::vector<Finding> m_findings;
    QHash<QString, LabelLines> m_labels;
    std::vector<QString> m_secondDefinitions;
    std::unordered_set<QString> m_declared;
    std::unordered_set<QString> m_reported;
};

}  // namespace

std::vector<Finding> check(const QStringList& lines) {
    return Checker(lines).run();
}

}  // namespace velmorin::checker
