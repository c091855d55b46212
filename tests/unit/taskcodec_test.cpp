/*
 * Tests the task-file codec: splitting text into lines at carriage returns, encoding lines as code
 * page 932 with CR LF, decoding bytes back with bad bytes turned into U+FFFD, and telling UTF-8
 * from code page 932. Each splitting case is also written to a temporary file and read back
 * through taskdisk::readFile, so the disk reader and splitLines must give the same lines for the
 * same bytes. Encoding is checked twice: once on the exact bytes it writes, and once on a round
 * trip through decode.
 */
#include "language/taskcodec.h"
#include "platform/taskdisk.h"

#include "printers.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace velmorin;

namespace {

// One splitting case: the raw text, the lines expected from it, and a reason that is printed when
// the case fails.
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
        // fromLatin1 maps each byte to the character of the same value, so the string holds the
        // same bytes that are written to the file below.
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(taskcodec::splitLines(text), c.lines) << c.why;

        // The file reader counts lines on the bytes before it decodes them: it must agree.
        QTemporaryDir dir;
        // Each case has a directory of its own, removed when `dir` goes out of scope at the end of
        // the iteration.
        const QString path = dir.filePath(QStringLiteral("t.vt2"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        // The reader is given code page 932 explicitly, and it must report no problem even for the
        // empty file.
        const taskdisk::ReadResult read =
            taskdisk::readFile(QFile::encodeName(path), taskcodec::Encoding::CodePage932);
        EXPECT_EQ(read.problem, taskdisk::ReadProblem::None) << c.why;
        EXPECT_EQ(read.lines, c.lines) << c.why << " (from a file)";
    }
}

TEST(TaskFileFormat, WritesCodePage932WithCrLf) {
    // The control codes stay what they are, as Windows writes them.
    const QStringList lines{QStringLiteral(u"Lbl：*a"), QString(), QStringLiteral(u"①～"),
                            QStringLiteral(u"\u001A\u001C\u007F\\")};
    // A list that code page 932 can fully hold must report no unencodable line, and decoding its
    // bytes must give back the same list, empty line included.
    const taskcodec::EncodeResult result = taskcodec::encode(lines);
    EXPECT_FALSE(result.unencodableLine);
    EXPECT_EQ(result.bytes,
              QByteArray("Lbl\x81\x46*a\r\n\r\n\x87\x40\x81\x60\r\n\x1A\x1C\x7F\\\r\n"));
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

// A byte that is no character reads as U+FFFD, which the checker finds, never as a control
// character that would pass for part of the line; the control codes are what they are.
TEST(TaskFileFormat, UndecodableBytesBecomeTheReplacementCharacter) {
    const struct {
        QByteArray bytes;
        QString line;
        const char* why;
    } cases[] = {
        {"a\xFF\xFFz", u"a\uFFFD\uFFFDz"_qs, "bytes no character starts with"},
        {"a\x80\xA0\xFDz", u"a\uFFFD\uFFFD\uFFFDz"_qs, "the other single bytes without one"},
        {"a\x81 z", u"a\uFFFD z"_qs, "a lead byte without its trail byte"},
        {"a\x81\x7Fz", u"a\uFFFD\u007Fz"_qs, "7F is no trail byte"},
        {"a\x85\x40z", u"a\uFFFDz"_qs, "a pair that names no character"},
        {"a\x81", u"a\uFFFD"_qs, "a lead byte cut off at the end"},
        {"\x1A\x1C\x7F", u"\u001A\u001C\u007F"_qs, "control codes as they are"},
        {"\x81\x46\xB1\x82\xA0\\~", u"：ｱあ\\~"_qs, "characters around them"},
    };
    // The plain decoder and the detecting one must agree on every case, so a bad byte reads the
    // same whichever path decodes the file.
    for (const auto& c : cases) {
        EXPECT_EQ(taskcodec::decode(c.bytes), QStringList{c.line}) << c.why;
        EXPECT_EQ(taskcodec::decodeDetecting(c.bytes).lines, QStringList{c.line}) << c.why;
    }
    // A bad byte at the end of a line still leaves the CR LF to end that line, and the line after
    // it is read as usual.
    const QStringList lines = taskcodec::decode(QByteArray("a\x81\r\nb\xff\r\n"));
    EXPECT_EQ(lines, QStringList({u"a\uFFFD"_qs, u"b\uFFFD"_qs})) << "nor do they stop reading";
}

TEST(TaskFileFormat, Utf8IsReadWhenAsked) {
    EXPECT_EQ(taskcodec::decode(QStringLiteral(u"Lbl：*a\r\n").toUtf8(), taskcodec::Encoding::Utf8),
              QStringList{QStringLiteral(u"Lbl：*a")});
}

// A detection case: the bytes, the encoding decodeDetecting must choose, the lines it must
// produce, and the reason printed on failure.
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
         {QStringLiteral(u"a\uFFFD")},
         "valid in neither: read as code page 932"},
        {QStringLiteral(u"あいう").toUtf8(),
         Utf8,
         {QStringLiteral(u"あいう")},
         "a last code page 932 character cut off makes it invalid"},
    };
    // Every case checks both the chosen encoding and the decoded lines, so a wrong guess that
    // happens to decode the same text is still caught.
    for (const DetectCase& c : cases) {
        const taskcodec::Decoded decoded = taskcodec::decodeDetecting(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.why;
        EXPECT_EQ(decoded.lines, c.lines) << c.why;
    }
}

}  // namespace
