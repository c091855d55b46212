#include "language/taskcodec.h"
#include "platform/taskdisk.h"

#include "printers.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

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
        {"a\r\n\nb", {"a", "\nb"}, "only one line feed belongs to the line end"},
    };
    for (const SplitCase& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(taskcodec::splitLines(text), c.lines) << c.why;

        // The file reader counts lines on the bytes before it decodes them: it must agree.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.vt2"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        const taskdisk::ReadResult read =
            taskdisk::readFile(QFile::encodeName(path), taskcodec::Encoding::CodePage932);
        EXPECT_EQ(read.problem, taskdisk::ReadProblem::None) << c.why;
        EXPECT_EQ(read.lines, c.lines) << c.why << " (from a file)";
    }
}

TEST(TaskFileFormat, WritesCodePage932WithCrLf) {
    const QStringList lines{QStringLiteral(u"Lbl：*a"), QString(), QStringLiteral(u"①～")};
    const taskcodec::EncodeResult result = taskcodec::encode(lines);
    EXPECT_FALSE(result.unencodableLine);
    EXPECT_EQ(result.bytes, QByteArray("Lbl\x81\x46*a\r\n\r\n\x87\x40\x81\x60\r\n"));
    EXPECT_EQ(taskcodec::decode(result.bytes), lines);
}

TEST(TaskFileFormat, AnEmptyListIsZeroBytes) {
    EXPECT_TRUE(taskcodec::encode({}).bytes.isEmpty());
    EXPECT_TRUE(taskcodec::decode(QByteArray()).isEmpty());
}

TEST(TaskFileFormat, ReportsTheFirstLineThatCodePage932CannotHold) {
    const taskcodec::EncodeResult result = taskcodec::encode(
        {QStringLiteral("ok"), QStringLiteral(u"caf\u00e9"), QStringLiteral(u"\u20ac")});
    EXPECT_EQ(result.unencodableLine, 1);
}

TEST(TaskFileFormat, UndecodableBytesDoNotStopReading) {
    const QStringList lines = taskcodec::decode(QByteArray("a\x81\r\nb\xff\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u'a'));
    EXPECT_TRUE(lines[1].startsWith(u'b'));
}

TEST(TaskFileFormat, Utf8IsReadWhenAsked) {
    EXPECT_EQ(taskcodec::decode(QStringLiteral(u"Lbl：*a\r\n").toUtf8(), taskcodec::Encoding::Utf8),
              QStringList{QStringLiteral(u"Lbl：*a")});
}

struct DetectCase {
    QByteArray bytes;
    taskcodec::Encoding encoding;
    QStringList lines;
    const char* why;
};

TEST(TaskFileReading, RecognisesUtf8) {
    using enum taskcodec::Encoding;
    const QString wait = QStringLiteral(u"Wai：[ 500 ] ミリ秒停止する");
    const QByteArray bom("\xEF\xBB\xBF");
    const DetectCase cases[] = {
        {(wait + QStringLiteral("\r\n")).toUtf8(),
         Utf8,
         {wait},
         "valid UTF-8, not valid code page 932"},
        {bom + "abc\r\n", Utf8, {"abc"}, "a byte-order mark, which is not part of the line"},
        {bom + "a\xFF", Utf8, {QStringLiteral(u"a\uFFFD")}, "the mark decides, bad bytes or not"},
        {QByteArray("// abc\r\n"), CodePage932, {"// abc"}, "ASCII is valid in both"},
        {QByteArray(), CodePage932, {}, "so is an empty file"},
        {QByteArray("Lbl\x81\x46*x\r\n"),
         CodePage932,
         {QStringLiteral(u"Lbl：*x")},
         "code page 932 text is not valid UTF-8"},
        {QByteArray("\xB1\xB2"), CodePage932, {QStringLiteral(u"ｱｲ")}, "half-width katakana"},
        {QByteArray("a\xFF\r\n"),
         CodePage932,
         {QStringLiteral(u"a\u001A")},
         "valid in neither: read as code page 932"},
        {QStringLiteral(u"あいう").toUtf8(),
         Utf8,
         {QStringLiteral(u"あいう")},
         "a last code page 932 character cut off makes it invalid"},
    };
    for (const DetectCase& c : cases) {
        const taskcodec::Decoded decoded = taskcodec::decodeDetecting(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.why;
        EXPECT_EQ(decoded.lines, c.lines) << c.why;
    }
}

}  // namespace
