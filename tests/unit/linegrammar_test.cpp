// The checker, the run engine, the recorder and the editor read the same fields: the checker is
// silent on a field exactly when the engine does what the field plainly says, a key the recorder
// writes is the key the engine strokes, and a line the editor comments out neither runs nor is
// reported.

#include "engine/taskrunner.h"
#include "language/checker.h"
#include "language/commands.h"
#include "language/linewriters.h"
#include "language/recording.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"
#include "shell/tasklistmodel.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velmorin;

namespace {

// What a run of a task list did: the value it left in the variable a, and every event but the
// end message.
struct Ran {
    QString a;
    QStringList events;
};

Ran run(const QStringList& lines) {
    EventList events;
    LogDesktop desktop(events);
    LogMachine machine(events);
    RecordingUser user(events, RecordingUser::Waits::Instant);
    LineListSource tasks(lines);
    VariableTable vars;
    KeepStore keep;
    TaskRunner(tasks, vars, keep, desktop, machine, user).run();
    const QString* a = vars.find(VarKey(u"a"));
    QStringList seen = events.events();
    seen.removeAll(QStringLiteral(u"message: 終了しました"));
    return {.a = a ? *a : QString(), .events = seen};
}

// The checker's findings on one line of the list.
QStringList findingsOn(const QStringList& lines, int line) {
    QStringList texts;
    for (const checker::Finding& finding : checker::check(lines)) {
        if (finding.line == line)
            texts.append(finding.text);
    }
    return texts;
}

struct Field {
    const char16_t* text;
    std::optional<double> says;  // the number a reader takes it for; none when it is no number
    const char* why;
};

const Field kFields[] = {
    {.text = u"12", .says = 12, .why = "digits"},
    {.text = u" -3.5 ", .says = -3.5, .why = "a sign, a point and blanks around"},
    {.text = u"1.5E2", .says = 150, .why = "an exponent"},
    {.text = u"007", .says = 7, .why = "leading zeros"},
    {.text = u"&H10", .says = 16, .why = "hexadecimal"},
    {.text = u"&Hff", .says = 255, .why = "hexadecimal digits in small letters"},
    {.text = u"&h10",
     .says = 16,
     .why = "hexadecimal after a small h, which the engine reads as 0"},
    {.text = u"&H", .says = std::nullopt, .why = "the hexadecimal prefix alone"},
    {.text = u"0x10", .says = 16, .why = "C's hexadecimal prefix"},
    {.text = u"12ms", .says = std::nullopt, .why = "a unit after the digits"},
    {.text = u"1e", .says = std::nullopt, .why = "an exponent mark without digits"},
    {.text = u"1,000", .says = 1000, .why = "a thousands separator"},
    {.text = u"１２", .says = 12, .why = "full-width digits"},
    {.text = u"-5", .says = -5, .why = "a sign first, which makes an operand a name"},
    {.text = u"", .says = std::nullopt, .why = "an empty field"},
};

// A field read as a number (Inc's amount) or as an operand, a number or a variable's name (Cal):
// the checker says nothing exactly when the run shows nothing and computes the number the field
// says.
TEST(LineGrammar, TheCheckerIsSilentExactlyWhenTheEngineReadsTheNumberTheFieldSays) {
    for (const Field& field : kFields) {
        const QString text = QString::fromUtf16(field.text);
        const QStringList uses[] = {
            {write::Var(u"a"), write::MovNumber(u"a", u"0"), write::Inc(u"a", text)},
            {write::Var(u"a"), write::Cal(u"0", u'＋', text, u"a")},
        };
        for (const QStringList& lines : uses) {
            const Ran ran = run(lines);
            const bool asSaid =
                ran.events.isEmpty() && field.says && ran.a == numberText(*field.says);
            const QStringList findings = findingsOn(lines, static_cast<int>(lines.size()) - 1);
            EXPECT_EQ(findings.isEmpty(), asSaid)
                << field.why << "\n  " << lines.last().toStdString()
                << "\n  a = " << ran.a.toStdString()
                << ", events: " << ran.events.join(u" | ").toStdString()
                << "\n  findings: " << findings.join(u" | ").toStdString();
        }
    }
}

// The right side of If* names a variable unless it is a number, a string or empty: the checker
// asks for a Var line exactly where the engine looks a variable up.
TEST(LineGrammar, TheCheckerAndTheEngineTellTheSameComparandsForNames) {
    const char16_t* comparands[] = {u"5", u"\"s\"", u"", u"-5", u"x", u"&H10", u"１", u" 5"};
    for (const char16_t* comparand : comparands) {
        const QStringList lines{write::Var(u"a"),
                                write::If(u"a", u'＝', QString::fromUtf16(comparand), u"l"),
                                write::Lbl(u"l")};
        const bool looksUp = !run(lines).events.isEmpty();
        EXPECT_EQ(!findingsOn(lines, 1).isEmpty(), looksUp) << lines[1].toStdString();
    }
}

// Every special key comes back from the recorder as the entry that strokes it.
TEST(LineGrammar, TheRecorderWritesTheSpecialKeyTheEngineStrokes) {
    for (const std::u16string_view entry : kSpecialKeys) {
        const QString line = write::Osp(QString::fromUtf16(entry.data(), qsizetype(entry.size())));
        const QStringList events = run({line}).events;
        ASSERT_FALSE(events.isEmpty()) << line.toStdString();
        const QStringList stroke = events.first().split(u' ');
        ASSERT_EQ(stroke.value(0), QStringLiteral("key-down")) << line.toStdString();
        const auto code = static_cast<quint8>(stroke.value(1).toUInt());

        recording::Recorder recorder;
        recording::RawEvent key;
        key.kind = recording::EventKind::KeyDown;
        key.virtualKey = code;
        recorder.add(key);
        key.kind = recording::EventKind::KeyUp;
        key.timeMs = 50;
        recorder.add(key);
        recorder.finish();
        EXPECT_EQ(recorder.lines(), QStringList{line}) << int(code);
    }
}

// The editor's comment toggle writes the marker the checker passes by; the line then runs
// nothing, and toggling again gives it back.
TEST(LineGrammar, ALineCommentedOutNeitherRunsNorIsReported) {
    const QString lines[] = {write::Osp(u"0x0D : Enter"), write::Inc(u"nowhere", u"x"),
                             u"Foo：something"_qs, QString()};
    for (const QString& line : lines) {
        const QString commented = toggledComment(line);
        EXPECT_TRUE(checker::check({commented}).empty()) << commented.toStdString();
        EXPECT_TRUE(run({commented}).events.isEmpty()) << commented.toStdString();
        EXPECT_EQ(toggledComment(commented), line);
    }
}

}  // namespace
