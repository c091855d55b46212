/*
 * These tests check the GUI command-line parser and the display probing done before the toolkit
 * starts. The first test runs a table of argument lists through parseGuiCommandLine, with the
 * program name put in front. It compares the request with each row, looks for a piece of the
 * printed text, and for proceeding rows also checks the action, file and speed. The second test
 * gives displaysToTry arguments and an environment lookup backed by a map, and compares the
 * ordered list of tries. It then checks noneReachable with stub reachability predicates and the
 * text that unreachableMessage builds.
 */
#include "app/guicommandline.h"
#include "app/displaycheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace velmorin;
using commandline::Request;

namespace {

// The defaults (Edit, no file, no text, speed 1) let a short row give only the request and what
// differs from them.
struct GuiCase {
    const char* why;
    QStringList arguments;  // after the program's name
    Request request;
    GuiOptions::Action action = GuiOptions::Action::Edit;
    QString file = {};
    // A piece of what is printed: the help, the version or the error.
    QString text = {};
    double speed = 1;
};

TEST(GuiCommandLine, OptionsAndErrors) {
    using Action = GuiOptions::Action;
    // The non-ASCII file name checks that names reach the options unchanged.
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
        {"--start hands a file over at a speed",
         {QStringLiteral("--start"), task, QStringLiteral("--speed"), QStringLiteral("2.5")},
         Request::Proceed,
         Action::Start,
         task,
         {},
         2.5},
        {"--start without a file",
         {QStringLiteral("--start")},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"--start にはタスクファイルを指定します")},
        {"--start at a speed out of range",
         {QStringLiteral("--start"), task, QStringLiteral("--speed"), QStringLiteral("0.05")},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"--speed には 0.1 から 100 までの倍率を指定します")},
        {"--speed only with --bind or --start",
         {QStringLiteral("--run"), task, QStringLiteral("--speed"), QStringLiteral("2")},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"--speed は --bind か --start と一緒に指定します")},
        {"--quit", {QStringLiteral("--quit")}, Request::Proceed, Action::Quit},
        {"--background", {QStringLiteral("--background")}, Request::Proceed, Action::Background},
        {"--background opens no file",
         {QStringLiteral("--background"), task},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"--background はタスクファイルを取りません")},
        {"--run given a value",
         {QStringLiteral("--run=") + task},
         Request::UsageError,
         Action::Edit,
         {},
         QStringLiteral(u"'--run' の後が予期せぬ値です")},
    };
    for (const GuiCase& c : cases) {
        // The parser takes the whole argument list, program name first, while each row holds only
        // what follows it.
        const auto parsed =
            parseGuiCommandLine(QStringList{QStringLiteral("velmorin2")} + c.arguments);
        EXPECT_EQ(parsed.request, c.request) << c.why;
        // The full printed text goes into the failure message, so a wrong wording can be seen at
        // once.
        EXPECT_TRUE(parsed.text.contains(c.text)) << c.why << ": " << parsed.text.toStdString();
        // Action, file and speed are compared only for Proceed, so help, version and error rows
        // leave them at their defaults unchecked.
        if (c.request == Request::Proceed) {
            EXPECT_EQ(parsed.options.action, c.action) << c.why;
            EXPECT_EQ(parsed.options.file, c.file) << c.why;
            // Exact comparison of doubles holds here: 1 and 2.5 are both exact in binary.
            EXPECT_EQ(parsed.options.speed, c.speed) << c.why;
        }
        // Every usage error must also point the user to --help, beyond the row's own message.
        if (c.request == Request::UsageError) {
            EXPECT_TRUE(
                parsed.text.contains(QStringLiteral(u"使い方は 'velmorin2 --help' で表示されます")))
                << c.why;
        }
    }
}

}  // namespace

namespace {

// Which displays the toolkit will try, and whether the program refuses to start before it: only
// when every one tried is X11 or Wayland and none answers.
TEST(GuiCommandLine, DisplaysTheToolkitTries) {
    using Kind = DisplayTry::Kind;
    struct DisplayCase {
        const char* why;
        QStringList arguments;  // after the program's name
        // Stands in for the process environment; a variable missing from the map reads as unset.
        std::map<std::string, QString> env;
        std::vector<DisplayTry> tries;
    };
    // Shared expected tries: the X11 display :97 and the Wayland socket wayland-1.
    const DisplayTry x97{Kind::X11, QStringLiteral(":97")};
    const DisplayTry wayland1{Kind::Wayland, QStringLiteral("wayland-1")};
    // From these rows, Wayland is tried only in a Wayland session or when a platform name asks for
    // it, and wayland-0 is used when WAYLAND_DISPLAY is unset. X11 comes after it as the fallback,
    // with an empty name when DISPLAY is unset. A platform name's options after the colon are
    // ignored, and -platform or --platform wins over QT_QPA_PLATFORM. -display wins over DISPLAY,
    // and an offscreen platform gives a single try of kind Other.
    const DisplayCase cases[] = {
        {"an X session", {}, {{"DISPLAY", ":97"}}, {x97}},
        {"no display at all", {}, {}, {{Kind::X11, {}}}},
        {"a Wayland compositor alone is not tried outside a Wayland session",
         {},
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":97"}},
         {x97}},
        {"a Wayland session, then X as the fallback",
         {},
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":97"}},
         {wayland1, x97}},
        {"Wayland's default socket",
         {},
         {{"XDG_SESSION_TYPE", "wayland"}},
         {{Kind::Wayland, QStringLiteral("wayland-0")}, {Kind::X11, {}}}},
        {"QT_QPA_PLATFORM with its options and fallbacks",
         {},
         {{"QT_QPA_PLATFORM", "wayland-egl:foo;xcb"},
          {"WAYLAND_DISPLAY", "wayland-1"},
          {"DISPLAY", ":97"}},
         {wayland1, x97}},
        {"-platform over the environment",
         {QStringLiteral("-platform"), QStringLiteral("offscreen")},
         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}},
         {{Kind::Other, {}}}},
        {"--platform as -platform",
         {QStringLiteral("--platform"), QStringLiteral("wayland")},
         {{"WAYLAND_DISPLAY", "wayland-1"}},
         {wayland1}},
        {"-display over DISPLAY",
         {QStringLiteral("-display"), QStringLiteral(":5"), QStringLiteral("task.vt2")},
         {{"DISPLAY", ":97"}},
         {{Kind::X11, QStringLiteral(":5")}}},
    };
    for (const DisplayCase& c : cases) {
        // An unset variable yields a null QString, which the code under test sees the same as an
        // empty one.
        const auto env = [&c](const char* name) {
            const auto found = c.env.find(name);
            return found == c.env.end() ? QString() : found->second;
        };
        // The whole list is compared in order, because the order is the order of the attempts.
        EXPECT_EQ(displaysToTry(QStringList{QStringLiteral("velmorin2")} + c.arguments, env),
                  c.tries)
            << c.why;
    }

    // These stubs replace a real connection attempt: none reaches nothing, and xOnly reaches only
    // X11 displays.
    const auto none = [](const DisplayTry&) { return false; };
    const auto xOnly = [](const DisplayTry& d) { return d.kind == Kind::X11; };
    EXPECT_TRUE(noneReachable({x97}, none));
    EXPECT_TRUE(noneReachable({wayland1, x97}, none));
    // One reachable display among the tries is enough for the program to start.
    EXPECT_FALSE(noneReachable({wayland1, x97}, xOnly)) << "the fallback answers";
    // A try of kind Other needs no display, so it never counts as unreachable even when the
    // predicate refuses everything.
    EXPECT_FALSE(noneReachable({{Kind::Other, {}}}, none)) << "offscreen and the rest need none";
    // The message must state the failure and name each try by its kind and its display or socket
    // name.
    const QString message = unreachableMessage({wayland1, x97});
    EXPECT_TRUE(message.contains(QStringLiteral(u"画面に接続できない"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(u"Wayland の wayland-1")));
    EXPECT_TRUE(message.contains(QStringLiteral(u"X11 のディスプレイ :97")));
}

}  // namespace
