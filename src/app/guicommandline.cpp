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
     "FILE を開き、実行 → 開始 (F5) と同じく確かめてから実行します。"},
    {GuiOptions::Action::Stop, "stop", FileUse::Refused,
     "進行中の実行 (各 velmorin2 と、デスクトップを操作する各 velmorin2-run のもの) をすべて、"
     "停止キーと同じく止めます。受け取った実行があれば終了状態 0、なければ 1、応答しない"
     "実行 (SIGSTOP で止まったもの) だけなら 3 です。"},
    {GuiOptions::Action::Pause, "pause", FileUse::Refused, "進行中の実行をすべて一時停止します。"},
    {GuiOptions::Action::Resume, "resume", FileUse::Refused,
     "一時停止中の実行をすべて再開します。"},
    {GuiOptions::Action::Step, "step", FileUse::Refused,
     "一時停止中の実行をすべて、1 行だけ進めてまた止めます。"},
    {GuiOptions::Action::Start, "start", FileUse::Required,
     "FILE を、動いている velmorin2 に渡して確かめずに実行させます。動いていなければ "
     "--background で起動してから渡します。実行を始めたら終了状態 0、ほかの実行中で断られたら "
     "1、FILE が読めなければ 2 です。"},
    {GuiOptions::Action::Quit, "quit", FileUse::Refused,
     "動いている velmorin2 をすべて、ﾌｧｲﾙ → 終了 と同じく終了させます。終了させたら終了状態 0、"
     "動いているものがなければ 1 です。"},
    {GuiOptions::Action::Background, "background", FileUse::Refused,
     "ウィンドウを出さずに起動し、キーの割り当てと --start で渡されるファイルを実行します "
     "(デスクトップの自動起動に)。"},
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
        QStringLiteral(u"Velmorin２: デスクトップのマクロツール。FILE (タスクファイル *.vt2) が"
                       u"指定されていれば開きます。"));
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
    const QCommandLineOption bind(
        QStringLiteral("bind"),
        QStringLiteral(u"キー KEY (ctrl+alt+1、super+F8 など、停止キーと同じ書き方) に"
                       u"タスクファイル FILE を割り当て、設定に保存して終わります。"),
        QStringLiteral("KEY"));
    const QCommandLineOption speed(
        QStringLiteral("speed"),
        QStringLiteral(u"--bind と --start で、待機 (Wai) の時間を F で割って実行します (0.1 から "
                       u"100、既定 1)。"),
        QStringLiteral("F"));
    const QCommandLineOption unbind(QStringLiteral("unbind"),
                                    QStringLiteral(u"キー KEY の割り当てを外して終わります。"),
                                    QStringLiteral("KEY"));
    const QCommandLineOption list(
        QStringLiteral("bindings"),
        QStringLiteral(u"キーの割り当てを 1 行に 1 つ (キー、速度、タスクファイルをタブで区切って) "
                       u"表示して終わります。"));
    for (const QCommandLineOption& option : {bind, speed, unbind, list})
        qt.addOption(option);
    qt.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral(u"開くタスクファイル。"),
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
                QStringLiteral(u"--%1 と --%2 は一緒に指定できません")
                    .arg(QString::fromLatin1(chosen->name), QString::fromLatin1(row.name)));
        }
        chosen = &row;
    }
    const QStringList files = qt.positionalArguments();
    // --bind, --unbind and --bindings: one of them, alone.
    const struct {
        const QCommandLineOption& option;
        GuiOptions::Bindings bindings;
    } kBindingOptions[] = {{bind, GuiOptions::Bindings::Bind},
                           {unbind, GuiOptions::Bindings::Unbind},
                           {list, GuiOptions::Bindings::List}};
    QString bindingsName;
    for (const auto& row : kBindingOptions) {
        if (!qt.isSet(row.option))
            continue;
        const QString name = row.option.names().constFirst();
        const QString other = chosen->name ? QString::fromLatin1(chosen->name) : bindingsName;
        if (!other.isEmpty())
            return refuse(QStringLiteral(u"--%1 と --%2 は一緒に指定できません").arg(other, name));
        bindingsName = name;
        parsed.options.bindings = row.bindings;
    }
    const bool takesSpeed = parsed.options.bindings == GuiOptions::Bindings::Bind ||
                            chosen->action == GuiOptions::Action::Start;
    if (qt.isSet(speed) && !takesSpeed)
        return refuse(QStringLiteral(u"--speed は --bind か --start と一緒に指定します"));
    if (qt.isSet(speed)) {
        const std::optional<double> factor = runspeed::read(qt.value(speed));
        if (!factor)
            return refuse(commandline::speedRefusal(qt.value(speed)));
        parsed.options.speed = *factor;
    }
    if (parsed.options.bindings != GuiOptions::Bindings::None) {
        const bool takesFile = parsed.options.bindings == GuiOptions::Bindings::Bind;
        if (takesFile && files.size() != 1)
            return refuse(QStringLiteral(u"--bind にはキーとタスクファイルを1つずつ指定します"));
        if (!takesFile && !files.isEmpty())
            return refuse(QStringLiteral(u"--%1 はタスクファイルを取りません").arg(bindingsName));
        if (takesFile && files[0].isEmpty())
            return refuse(QStringLiteral(u"タスクファイルの名前が空です"));
        parsed.options.key = parsed.options.bindings == GuiOptions::Bindings::Bind
                                 ? qt.value(bind)
                                 : qt.value(unbind);
        parsed.options.file = files.value(0);
        return parsed;
    }
    const QString option = QString::fromLatin1(chosen->name);
    if (files.size() > 1)
        return refuse(QStringLiteral(u"開けるタスクファイルは1つです ('%1' も指定されています)")
                          .arg(files[1]));
    if (files.isEmpty() && chosen->file == FileUse::Required)
        return refuse(QStringLiteral(u"--%1 にはタスクファイルを指定します").arg(option));
    if (!files.isEmpty() && chosen->file == FileUse::Refused)
        return refuse(QStringLiteral(u"--%1 はタスクファイルを取りません").arg(option));
    if (!files.isEmpty() && files[0].isEmpty())
        return refuse(QStringLiteral(u"タスクファイルの名前が空です"));
    parsed.options.action = chosen->action;
    parsed.options.file = files.value(0);
    return parsed;
}

}  // namespace velmorin
