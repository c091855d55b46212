#include "app/runnercli.h"
#include "language/linewriters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace velmorin;

namespace {

// Standard output as a reader at the other end of a pipe meets it: the bytes, and how many
// writes brought them.
struct Output {
    QByteArray bytes;
    int writes = 0;
};

ssize_t writeOutput(void* cookie, const char* data, size_t size) {
    auto* output = static_cast<Output*>(cookie);
    output->bytes.append(data, static_cast<qsizetype>(size));
    ++output->writes;
    return static_cast<ssize_t>(size);
}

// The stores at the end of a run are written together: a write for each of ten thousand rows
// cost more than the run of ten thousand lines itself. Events during the run still go out one
// by one, as they happen.
TEST(RunnerCommandLine, TheStoresAtTheEndGoOutTogether) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines.append(write::Var(QStringLiteral("v%1").arg(i, 4, 10, QChar(u'0'))));
    const QString path = dir.filePath(QStringLiteral("vars.vt2"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    file.close();

    Output output;
    std::FILE* out = fopencookie(
        &output, "w", {.read = nullptr, .write = writeOutput, .seek = nullptr, .close = nullptr});
    ASSERT_NE(out, nullptr);
    const int status = runCommandLine({"--utf8", QFile::encodeName(path)}, stdin, out, stderr);
    std::fclose(out);
    EXPECT_EQ(status, 0);

    const QList<QByteArray> record = output.bytes.split('\n');
    // The end message, the two headings with their rows, and the last line's end.
    ASSERT_EQ(record.size(), 1 + 1 + 10000 + 1 + 16 + 1);
    EXPECT_EQ(record[0], "message: 終了しました");
    EXPECT_EQ(record[1], "variables:");
    EXPECT_TRUE(record[2].startsWith("v0000     ")) << record[2].constData();
    EXPECT_EQ(record[10002], "keep:");
    EXPECT_EQ(record[10019], "");
    // The message, then the stores in a few writes (the stream's buffer takes its part).
    EXPECT_LE(output.writes, 1 + 3);
}

}  // namespace
