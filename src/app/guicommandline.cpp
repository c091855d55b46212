#include "app/guicommandline.h"

namespace velmorin {

namespace {

// Whether an action works on a task file.
enum class FileUse { Required, Optional, Refused };

// One row per action option; the first row is what no option asks for.
struct ActionOption {
    GuiOptions::Action action;
    const char* name;
    FileUse file;
    const char* help;
};

const ActionOption kActions[] = {
    {GuiOptions::Action::Edit, nullptr, FileUse::Optional, nullptr},
    {GuiOptions::Action::Run, "run", FileUse::Required,
     "Open FILE and start its run, asking first as 実行 → 開始 (F5) does."},
    {GuiOptions::Action::Stop, "stop", FileUse::Refused,
     "Stop every run going, of each velmorin2 and each velmorin2-run on a desktop, as the stop "
     "key does. Exit status 0 when a run took it, 1 when none is going."},
    {GuiOptions::Action::Pause, "pause", FileUse::Refused, "Pause every run going."},
    {GuiOptions::Action::Resume, "resume", FileUse::Refused, "Resume every paused run."},
    {GuiOptions::Action::Step, "step", FileUse::Refused,
     "Let every paused run run exactly one line and hold again."},
};

// Qt's own options, which the application object takes out of argv after this parser has read
// it; those with a value take the next argument.
enum class QtValue { None, Next };
const struct {
    const char* name;
    QtValue value;
} kQtOptions[] = {
    {"platform", QtValue::Next},        {"platformpluginpath", QtValue::Next},
    {"platformtheme", QtValue::Next},   {"plugin", QtValue::Next},
    {"display", QtValue::Next},         {"geometry", QtValue::Next},
    {"qwindowgeometry", QtValue::Next}, {"qwindowicon", QtValue::Next},
    {"qwindowtitle", QtValue::Next},    {"session", QtValue::Next},
    {"style", QtValue::Next},           {"stylesheet", QtValue::Next},
    {"reverse", QtValue::None},         {"widgetcount", QtValue::None},
};

}  // namespace

commandline::Parsed<GuiOptions> parseGuiCommandLine(const QStringList& arguments) {
    commandline::Parsed<GuiOptions> parsed;
    commandline::Parser parser(
        QStringLiteral("velmorin2"),
        QStringLiteral("Velmorin２: a desktop macro tool. Opens FILE, a task file (*.vt2), "
                       "when one is given."));
    QCommandLineParser& qt = parser.qt();
    // Qt's options are single words after one dash ("-platform xcb").
    qt.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const ActionOption& row : kActions) {
        if (row.name != nullptr)
            qt.addOption(
                QCommandLineOption(QString::fromLatin1(row.name), QString::fromUtf8(row.help)));
    }
    for (const auto& option : kQtOptions) {
        QCommandLineOption hidden(QString::fromLatin1(option.name));
        if (option.value == QtValue::Next)
            hidden.setValueName(QStringLiteral("value"));
        hidden.setFlags(QCommandLineOption::HiddenFromHelp);
        qt.addOption(hidden);
    }
    qt.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A task file to open."),
                             QStringLiteral("[FILE]"));

    const auto refuse = [&](const QString& message) {
        parsed.request = parser.fail(message);
        parsed.text = parser.text();
        return parsed;
    };
    parsed.request = parser.parse(arguments);
    parsed.text = parser.text();
    if (parsed.request != commandline::Request::Proceed)
        return parsed;

    const ActionOption* chosen = &kActions[0];
    for (const ActionOption& row : kActions) {
        if (row.name == nullptr || !qt.isSet(QString::fromLatin1(row.name)))
            continue;
        if (chosen->name != nullptr) {
            return refuse(
                QStringLiteral("--%1 and --%2 cannot be given together")
                    .arg(QString::fromLatin1(chosen->name), QString::fromLatin1(row.name)));
        }
        chosen = &row;
    }
    const QStringList files = qt.positionalArguments();
    const QString option = QString::fromLatin1(chosen->name);
    if (files.size() > 1)
        return refuse(
            QStringLiteral("only one task file can be opened, got '%1' too").arg(files[1]));
    if (files.isEmpty() && chosen->file == FileUse::Required)
        return refuse(QStringLiteral("--%1 needs a task file").arg(option));
    if (!files.isEmpty() && chosen->file == FileUse::Refused)
        return refuse(QStringLiteral("--%1 takes no task file").arg(option));
    if (!files.isEmpty() && files[0].isEmpty())
        return refuse(QStringLiteral("the task file's name is empty"));
    parsed.options.action = chosen->action;
    parsed.options.file = files.value(0);
    return parsed;
}

}  // namespace velmorin
