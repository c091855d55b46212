#include "app/guicommandline.h"

#include <gtest/gtest.h>

using namespace velmorin;
using commandline::Request;

namespace {

struct GuiCase {
    const char* why;
    QStringList arguments;  // after the program's name
    Request request;
    GuiOptions::Action action = GuiOptions::Action::Edit;
    QString file = {};
    // A piece of what is printed: the help, the version or the error.
    QString text = {};
};

TEST(GuiCommandLine, OptionsAndErrors) {
    using Action = GuiOptions::Action;
    const QString task = QStringLiteral(u"作業.vt2");
    const GuiCase cases[] = {
        {"nothing: the empty editor", {}, Request::Proceed},
        {"a file to open", {task}, Request::Proceed, Action::Edit, task},
        {"--run and its file",
         {QStringLiteral("--run"), task},
         Request::Proceed,
         Action::Run,
         task},
        {"the file before --run",
         {task, QStringLiteral("--run")},
         Request::Proceed,
         Action::Run,
         task},
        {"a file named like an option after --",
         {QStringLiteral("--"), QStringLiteral("--run")},
         Request::Proceed,
         Action::Edit,
         QStringLiteral("--run")},
        {"Qt's own options are left to Qt",
         {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse"),
          task},
         Request::Proceed,
         Action::Edit,
         task},
        {"--help",
         {QStringLiteral("--help")},
         Request::Help,
         Action::Edit,
         {},
         QStringLiteral(u"使い方: velmorin2 [オプション] [FILE]")},
        {"help names --run",
         {QStringLiteral("-h")},
         Request::Help,
         Action::Edit,
         {},
         QStringLiteral("--run")},
        {"--version",
         {QStringLiteral("--version")},
         Request::Version,
         Action::Edit,
         {},
         QStringLiteral("velmorin2 ") + commandline::version() + u'\n'},
        {"an unknown option, in Qt's Japanese",
         {QStringLiteral("--frobnicate")},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"velmorin2: 'frobnicate' は未知のオプションです。")},
        {"--stop reaches the running program",
         {QStringLiteral("--stop")},
         Request::Proceed,
         Action::Stop},
        {"--pause and --resume", {QStringLiteral("--resume")}, Request::Proceed, Action::Resume},
        {"--stop takes no file",
         {QStringLiteral("--stop"), task},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"--stop はタスクファイルを取りません")},
        {"--pause and --run together",
         {QStringLiteral("--pause"), QStringLiteral("--run"), task},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"は一緒に指定できません")},
        {"--run without a file",
         {QStringLiteral("--run")},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"--run にはタスクファイルを指定します")},
        {"two files",
         {task, QStringLiteral("b.vt2")},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"'b.vt2' も指定されています")},
        {"an empty name",
         {QString()},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"名前が空です")},
        {"--run given a value",
         {QStringLiteral("--run=") + task},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"'--run' の後が予期せぬ値です")},
    };
    for (const GuiCase& c : cases) {
        const auto parsed =
            parseGuiCommandLine(QStringList{QStringLiteral("velmorin2")} + c.arguments);
        EXPECT_EQ(parsed.request, c.request) << c.why;
        EXPECT_TRUE(parsed.text.contains(c.text)) << c.why << ": " << parsed.text.toStdString();
        if (c.request == Request::Proceed) {
            EXPECT_EQ(parsed.options.action, c.action) << c.why;
            EXPECT_EQ(parsed.options.file, c.file) << c.why;
        }
        if (c.request == Request::UsageError) {
            EXPECT_TRUE(
                parsed.text.contains(QStringLiteral(u"使い方は 'velmorin2 --help' で表示されます")))
                << c.why;
        }
    }
}

}  // namespace
