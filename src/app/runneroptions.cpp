/*
 * Turns velmorin2-run's argument bytes into RunnerOptions, or into a refusal that carries the
 * parser's text. The bytes are decoded for QCommandLineParser, which handles help, version and
 * unknown options first. After that, mode conflicts are checked, then each value in turn, and the
 * first problem ends parsing. File names are taken back from the original bytes, so a name the
 * locale cannot decode still opens. Record mode returns early with its own options; run and check
 * need exactly one positional FILE.
 */
#include "app/runneroptions.h"

#include <QFile>

#include <limits>

namespace velmorin {

namespace {

// The longest countdown accepted: beyond an hour a typing slip is likelier than a plan.
constexpr int kMaxDelaySeconds = 3600;

// The bytes of the argument that the parser read as NAME: a name need not be valid in the
// locale's encoding, and decoding it would change it. An option's value may be given after an
// equals sign in the same argument ("--record=NAME").
QByteArray fileBytes(const QByteArrayList& arguments, const QString& name) {
    // Scanning from the last argument finds the last occurrence, which is the one
    // QCommandLineParser::value reports when an option is repeated.
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        const QByteArray& argument = arguments[i];
        // A whole argument that decodes to the name: the positional FILE, or a value given as its
        // own argument after "--record".
        if (QFile::decodeName(argument) == name)
            return argument;
        // For "--record=a.txt" equals is 8 and the value is "a.txt"; a leading '-' and equals > 0
        // keep a plain file name containing '=' from being split.
        const qsizetype equals = argument.indexOf('=');
        if (argument.startsWith('-') && equals > 0 &&
            QFile::decodeName(argument.sliced(equals + 1)) == name)
            return argument.sliced(equals + 1);
    }
    // No argument decoded to the name, so its encoding in the locale is the best available.
    return QFile::encodeName(name);
}

// A whole number from 0 to MAX, or nothing.
std::optional<qint64> wholeNumber(const QString& text, qint64 max) {
    // toLongLong fails on empty text, non-digits and values past qint64, all of which give
    // nothing; "-5" parses but is refused below, and MAX itself is accepted.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > max)
        return std::nullopt;
    return value;
}

}  // namespace

// Validation order decides which message is shown: conflicts first, then values, then positional
// files.
commandline::Parsed<RunnerOptions> parseRunnerCommandLine(const QByteArrayList& arguments) {
    commandline::Parsed<RunnerOptions> parsed;
    commandline::Parser parser(
        QStringLiteral("velmorin2-run"),
        QStringLiteral(u"Velmorin２ のタスクファイルをウインドウなしで実行し、行ったことを1行ずつ"
                       u"表示します。続いて変数内容と変数保管庫を表示します。\n"
                       u"--check は実行せずに検査し、--record はデスクトップでの操作を FILE に"
                       u"記録します。\n"
                       u"FILE が - なら標準入力を読みます。タスクファイルは 10000 行、"
                       u"16 MiB までです。"));
    QCommandLineParser& qt = parser.qt();
    const QCommandLineOption utf8(QStringLiteral("utf8"),
                                  QStringLiteral(u"FILE を UTF-8 として読みます (指定しなければ、"
                                                 u"プログラムと同じく自動で判別します)。"));
    const QCommandLineOption instant(QStringLiteral("instant"),
                                     QStringLiteral(u"待機を表示するだけで、実際には待ちません。"));
    const QCommandLineOption speed(
        QStringLiteral("speed"),
        QStringLiteral(u"待機 (Wai) の時間を F で割って実行します (0.1 から 100、既定 1)。"
                       u"ほかは何も変わりません。"),
        QStringLiteral("F"));
    const QCommandLineOption maxLines(QStringLiteral("max-lines"),
                                      QStringLiteral(u"N 行を実行したところで止めます。"),
                                      QStringLiteral("N"));
    const QCommandLineOption desktop(
        QStringLiteral("desktop"),
        QStringLiteral(u"記録するだけ (log、既定) か、デスクトップも操作するか: x11、wayland "
                       u"(wlroots)、portal、auto (プログラムと同じ選び方)。"),
        QStringLiteral("log|x11|wayland|portal|auto"));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral(u"見た目どおりに動かない行を表示します。何も実行しません。"));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral(u"X11 のデスクトップでの操作を Pause キー (またはここで Ctrl+C) まで記録し、"
                       u"FILE に書きます。既にある FILE は書き換えません。"),
        QStringLiteral("FILE"));
    const QCommandLineOption append(
        QStringLiteral("append"),
        QStringLiteral(u"--record で、既にある FILE の後ろに記録した行を加えます。"));
    const QCommandLineOption pause(
        QStringLiteral("record-pause"),
        QStringLiteral(u"--record で、MS ミリ秒より長い間を待機として記録します "
                       u"(既定 100、0 は記録しない)。"),
        QStringLiteral("MS"));
    const QCommandLineOption delay(
        QStringLiteral("record-delay"),
        QStringLiteral(u"--record で、S 秒数えてから記録を始めます (既定 3、0 はすぐに)。"),
        QStringLiteral("S"));
    // Options must be registered before parse, or the parser reports them as unknown.
    for (const QCommandLineOption& option :
         {utf8, instant, speed, maxLines, desktop, check, record, append, pause, delay})
        qt.addOption(option);
    qt.addPositionalArgument(QStringLiteral("FILE"),
                             QStringLiteral(u"タスクファイル。- は標準入力です。"));

    // QCommandLineParser::parse treats the first element as the program name, so one is put in
    // front of the bytes that follow it.
    QStringList decoded{QStringLiteral("velmorin2-run")};
    for (const QByteArray& argument : arguments)
        decoded.append(QFile::decodeName(argument));
    // Marks the result as failed with the parser's message text, and returns a copy for the caller
    // to return at once.
    const auto refuse = [&](const QString& message) {
        parsed.request = parser.fail(message);
        parsed.text = parser.text();
        return parsed;
    };
    parsed.request = parser.parse(decoded);
    parsed.text = parser.text();
    // Help, version and the parser's own errors stop here, before any option is examined.
    if (parsed.request != commandline::Request::Proceed)
        return parsed;

    RunnerOptions& options = parsed.options;
    const auto together = [&](const QCommandLineOption& a, const QCommandLineOption& b) {
        return refuse(QStringLiteral(u"--%1 と --%2 は一緒に指定できません")
                          .arg(a.names().constLast(), b.names().constLast()));
    };
    // Checked before the loop below, so "--record --check" names those two options and not a
    // run-only option given with them.
    if (qt.isSet(record) && qt.isSet(check))
        return together(record, check);
    // A check runs nothing: an option for the run would be passed over without a word.
    for (const QCommandLineOption* mode : {&record, &check}) {
        // For example "--check --speed 2" is refused with both names; each option here has one
        // name, so names().constLast() is that name.
        for (const QCommandLineOption* runOnly : {&instant, &speed, &maxLines, &desktop}) {
            if (qt.isSet(*mode) && qt.isSet(*runOnly))
                return together(*mode, *runOnly);
        }
    }
    // The pause, delay and append options mean nothing without a recording, so giving one alone is
    // refused and not ignored.
    for (const QCommandLineOption* recordOnly : {&append, &pause, &delay}) {
        if (!qt.isSet(record) && qt.isSet(*recordOnly))
            return refuse(QStringLiteral(u"--%1 は --record と一緒に指定します")
                              .arg(recordOnly->names().constLast()));
    }

    if (qt.isSet(utf8))
        options.encoding = taskcodec::Encoding::Utf8;
    if (qt.isSet(instant))
        options.waits = RecordingUser::Waits::Instant;
    if (qt.isSet(speed)) {
        const std::optional<double> factor = runspeed::read(qt.value(speed));
        if (!factor)
            return refuse(commandline::speedRefusal(qt.value(speed)));
        options.speed = *factor;
    }
    if (qt.isSet(maxLines)) {
        const std::optional<qint64> lines =
            wholeNumber(qt.value(maxLines), std::numeric_limits<qint64>::max());
        if (!lines)
            return refuse(QStringLiteral(u"--max-lines には 0 以上の整数を指定します ('%1' は"
                                         u"使えません)")
                              .arg(qt.value(maxLines)));
        options.maxLines = *lines;
    }
    if (qt.isSet(desktop)) {
        const std::optional<DesktopRequest> request = desktopRequestNamed(qt.value(desktop));
        if (!request)
            return refuse(QStringLiteral(u"--desktop には log、x11、wayland、portal、auto の"
                                         u"どれかを指定します ('%1' は使えません)")
                              .arg(qt.value(desktop)));
        options.desktop = *request;
    }
    const QStringList files = qt.positionalArguments();

    // A recording names its FILE as the option's value, so any positional argument is extra;
    // --utf8 is still read above.
    if (qt.isSet(record)) {
        options.mode = RunnerOptions::Mode::Record;
        if (!files.isEmpty())
            return refuse(QStringLiteral(u"--record は記録先の FILE のほかにファイルを取りません "
                                         u"('%1' は余分です)")
                              .arg(files[0]));
        // "--record=" leaves an empty value, which names no file.
        if (qt.value(record).isEmpty())
            return refuse(QStringLiteral(u"--record には記録先の FILE を指定します"));
        options.file = fileBytes(arguments, qt.value(record));
        if (qt.isSet(append))
            options.ontoExisting = RunnerOptions::OntoExisting::Append;
        if (qt.isSet(pause)) {
            const std::optional<qint64> ms =
                wholeNumber(qt.value(pause), std::numeric_limits<int>::max());
            if (!ms)
                return refuse(QStringLiteral(u"--record-pause には 0 以上の整数 (ミリ秒) を"
                                             u"指定します ('%1' は使えません)")
                                  .arg(qt.value(pause)));
            options.pauseThresholdMs = static_cast<int>(*ms);
        }
        if (qt.isSet(delay)) {
            // Accepts 0 to 3600 inclusive: "3600" is taken, "3601" is refused.
            const std::optional<qint64> seconds = wholeNumber(qt.value(delay), kMaxDelaySeconds);
            if (!seconds)
                return refuse(QStringLiteral(u"--record-delay には 0 から %1 までの整数 (秒) を"
                                             u"指定します ('%2' は使えません)")
                                  .arg(kMaxDelaySeconds)
                                  .arg(qt.value(delay)));
            options.delaySeconds = static_cast<int>(*seconds);
        }
        return parsed;
    }

    if (qt.isSet(check))
        options.mode = RunnerOptions::Mode::Check;
    // Run and check both need exactly one task file; the first extra one is named in the refusal.
    if (files.isEmpty())
        return refuse(QStringLiteral(u"タスクファイルが指定されていません"));
    if (files.size() > 1)
        return refuse(
            QStringLiteral(u"タスクファイルは1つだけ指定できます ('%1' は余分です)").arg(files[1]));
    // The bytes as given, so a name that is not valid in the locale's encoding still reaches the
    // file unchanged.
    options.file = fileBytes(arguments, files[0]);
    return parsed;
}

}  // namespace velmorin
