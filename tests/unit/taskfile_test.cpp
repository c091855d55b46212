/*
 * Tests the taskfile functions: splitLines breaks text only at CR, CR LF or a CR before another
 * CR; encode writes code page 932 with CR LF after every line and reports the first line it cannot
 * hold; and decode reads such bytes back, or reads UTF-8 when asked to.
 */
#include "language/taskfile.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

struct SplitCase {
    const char* text;
    QStringList lines;
    const char* why;
};

TEST(TaskFileReading, SplitsAtCarriageReturns) {
    const SplitCase cases[] = {
        {"", {}, "an empty file holds no line"},
        {"a\r\nb\r\n", {"a", "b"}, "CR LF ends each line; the last one adds no empty line"},
        {"a\r\nb", {"a", "b"}, "the last line needs no terminator"},
        {"a\rb\r", {"a", "b"}, "a carriage return alone ends a line"},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}, "empty lines are kept"},
        {"\r\n", {""}, "one empty line"},
        {"a\nb\n", {"a\nb\n"}, "line feeds alone are ordinary characters"},
        {"a\r\r\n", {"a", ""}, "CR then CR LF"},
    };
    // fromLatin1 keeps each byte as one character, so the expected lines can be written as plain
    // byte strings.
    for (const SplitCase& c : cases)
        EXPECT_EQ(taskfile::splitLines(QString::fromLatin1(c.text)), c.lines) << c.why;
}

TEST(TaskFileFormat, WritesCodePage932WithCrLf) {
    const QStringList lines{QStringLiteral(u"Lbl：*a"), QString(), QStringLiteral(u"①～")};
    const taskfile::EncodeResult result = taskfile::encode(lines);
    EXPECT_FALSE(result.unencodableLine);
    // Each line ends with CR LF, so the empty middle line becomes a CR LF of its own and the last
    // line still gets one.
    EXPECT_EQ(result.bytes, QByteArray("Lbl\x81\x46*a\r\n\r\n\x87\x40\x81\x60\r\n"));
    EXPECT_EQ(taskfile::decode(result.bytes), lines);
}

TEST(TaskFileFormat, AnEmptyListIsZeroBytes) {
    EXPECT_TRUE(taskfile::encode({}).bytes.isEmpty());
    EXPECT_TRUE(taskfile::decode(QByteArray()).isEmpty());
}

TEST(TaskFileFormat, ReportsTheFirstLineThatCodePage932CannotHold) {
    const taskfile::EncodeResult result = taskfile::encode(
        {QStringLiteral("ok"), QStringLiteral(u"caf\u00e9"), QStringLiteral(u"\u20ac")});
    EXPECT_EQ(result.unencodableLine, 1);
}

// Only the first character of each line is checked, so what a bad byte decodes to is left open;
// both lines must still come through.
TEST(TaskFileFormat, UndecodableBytesDoNotStopReading) {
    const QStringList lines = taskfile::decode(QByteArray("a\x81\r\nb\xff\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u'a'));
    EXPECT_TRUE(lines[1].startsWith(u'b'));
}

TEST(TaskFileFormat, Utf8IsReadWhenAsked) {
    EXPECT_EQ(taskfile::decode(QStringLiteral(u"Lbl：*a\r\n").toUtf8(), taskfile::Encoding::Utf8),
              QStringList{QStringLiteral(u"Lbl：*a")});
}

}  // namespace
