// Each program's options as its --help lists them are the options its manual page names, in the
// synopsis and in OPTIONS alike: an option added to one and not the others fails here.

#include "../unit/printers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

using Names = QSet<QString>;

Names optionsIn(const QString& text) {
    Names names;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z0-9][a-z0-9-]*"));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        names.insert(match.captured());
    return names;
}

// The text of a section of an scdoc page, up to the next heading.
QString section(const QString& page, const QString& heading) {
    const qsizetype start = page.indexOf(QStringLiteral("\n# ") + heading + u'\n');
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf(QStringLiteral("\n# "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

struct ManualPage {
    Names synopsis;
    Names options;  // the options each entry of OPTIONS starts with
};

ManualPage readManualPage(const QString& program) {
    QFile file(QStringLiteral(MAN_DIR "/%1.1.scd").arg(program));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << program.toStdString();
    const QString page = QString::fromUtf8(file.readAll());
    ManualPage manual{.synopsis = optionsIn(section(page, QStringLiteral("SYNOPSIS"))),
                      .options = {}};
    for (const QString& line : section(page, QStringLiteral("OPTIONS")).split(u'\n')) {
        if (line.startsWith(QStringLiteral("*-")))
            manual.options.unite(optionsIn(line));
    }
    return manual;
}

Names helpOptions(const QString& programPath) {
    QProcess process;
    process.start(programPath, {QStringLiteral("--help")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    Names names;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (line.trimmed().startsWith(u'-'))
            names.unite(optionsIn(line.section(QStringLiteral("  "), 1, 1)));
    }
    return names;
}

QStringList sorted(const Names& names) {
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

TEST(ManualPages, NameEveryOptionOfTheirProgramAndNoOther) {
    const struct {
        const char* program;
        const char* path;
    } programs[] = {{"velmorin2-run", RUNNER_PATH}, {"velmorin2", GUI_PATH}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const Names help = helpOptions(QString::fromUtf8(p.path));
        ASSERT_TRUE(help.contains(QStringLiteral("--help")));
        const ManualPage manual = readManualPage(QString::fromUtf8(p.program));
        EXPECT_EQ(sorted(manual.synopsis), sorted(help)) << "SYNOPSIS";
        EXPECT_EQ(sorted(manual.options), sorted(help)) << "OPTIONS";
    }
}

}  // namespace
