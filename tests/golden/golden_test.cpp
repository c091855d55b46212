// Runs every task file under the golden folder through velmorin2-run and compares what it
// prints with the expected output beside it.
//
//   <group>/<name>.vt2    the task file (UTF-8 unless <name>.args says otherwise)
//   <group>/<name>.out    the expected standard output; a line "~ REGEX" matches by pattern
//   <group>/<name>.args   optional: the runner's options, replacing "--utf8 --instant"
//   <group>/fixtures/     optional: copied into the working directory of every run of the group

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Each case pairs a task file's absolute path with the name it runs under.
struct GoldenCase {
    QString taskFile;  // absolute path
    QString name;      // group_name, for the test's name
};

// Searches recursively for .vt2 files, skipping any under a fixtures folder. The name is the
// relative path without ".vt2", with every character outside A–Z, a–z and 0–9 replaced by '_';
// "math/add-1.vt2" becomes "math_add_1". Sorting by that name keeps the test order independent of
// directory order.
QList<GoldenCase> findCases() {
    QList<GoldenCase> cases;
    const QDir root(QStringLiteral(GOLDEN_DIR));
    QDirIterator it(root.path(), {QStringLiteral("*.vt2")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/fixtures/")))
            continue;
        QString name = root.relativeFilePath(path);
        name.chop(4);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        cases.append({path, name});
    }
    std::sort(cases.begin(), cases.end(),
              [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
    return cases;
}

// A file that cannot be opened reads as empty text. For a missing .out file this leads to the
// empty-expectation assertion below.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Splitting "a\nb\n" gives "a", "b" and an empty piece; dropping that last piece leaves two lines.
// Empty text gives no lines at all.
QStringList splitOutput(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Keeps the fixtures' subfolder layout and includes hidden files. A group with no fixtures folder
// copies nothing. Owner write permission is added, so a task can change its copy of a read-only
// fixture.
void copyFixtures(const QString& groupDir, const QString& target) {
    const QString fixtures = groupDir + QStringLiteral("/fixtures");
    QDirIterator it(fixtures, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString destination = target + u'/' + QDir(fixtures).relativeFilePath(source);
        QDir().mkpath(QFileInfo(destination).path());
        QFile::copy(source, destination);
        QFile::setPermissions(destination, QFile::permissions(source) | QFile::WriteOwner);
    }
}

// After "~ " the rest is a regular expression that must match the whole line. "~ wait \d+" matches
// "wait 12" but not "wait 12 ms".
bool lineMatches(const QString& expected, const QString& actual) {
    if (expected.startsWith(QStringLiteral("~ "))) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected.mid(2)));
        return pattern.match(actual).hasMatch();
    }
    return expected == actual;
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, RunnerOutputMatches) {
    const GoldenCase& golden = GetParam();
    const QFileInfo info(golden.taskFile);
    const QString base = info.path() + u'/' + info.completeBaseName();

    // An .args file replaces these defaults entirely rather than adding to them. simplified() lets
    // its options span several lines; the task file is always the last argument.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--instant")};
    if (QFile::exists(base + QStringLiteral(".args")))
        arguments =
            readText(base + QStringLiteral(".args")).simplified().split(u' ', Qt::SkipEmptyParts);
    arguments.append(golden.taskFile);

    QTemporaryDir workDir;
    ASSERT_TRUE(workDir.isValid());
    // Each run starts in its own empty folder, so files written by one case cannot reach another.
    copyFixtures(info.path(), workDir.path());

    QProcess runner;
    runner.setWorkingDirectory(workDir.path());
    runner.start(QStringLiteral(RUNNER_PATH), arguments);
    ASSERT_TRUE(runner.waitForFinished(60000)) << "runner did not finish";
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();

    const QStringList actual = splitOutput(QString::fromUtf8(runner.readAllStandardOutput()));
    const QStringList expected = splitOutput(readText(base + QStringLiteral(".out")));
    ASSERT_FALSE(expected.isEmpty())
        << "no expected output beside " << golden.taskFile.toStdString();

    // Only the lines both outputs have are compared pairwise, so a length mismatch cannot index
    // past either list. The size check afterwards reports extra or missing lines with the whole
    // actual output.
    const qsizetype common = std::min(actual.size(), expected.size());
    for (qsizetype i = 0; i < common; ++i) {
        EXPECT_TRUE(lineMatches(expected[i], actual[i]))
            << "line " << i + 1 << "\n  expected: " << expected[i].toStdString()
            << "\n  actual:   " << actual[i].toStdString();
    }
    EXPECT_EQ(actual.size(), expected.size()) << "actual output:\n"
                                              << actual.join(u'\n').toStdString();
}

// Each case's sanitized name becomes its test name, for example
// TaskFiles/Golden.RunnerOutputMatches/math_add_1.
INSTANTIATE_TEST_SUITE_P(TaskFiles, Golden, testing::ValuesIn(findCases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return info.param.name.toStdString();
                         });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
