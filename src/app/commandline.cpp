#include "app/commandline.h"

#include "platform/runspeed.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace velmorin::commandline {

namespace {

// Qt words its own parser messages and help headings through the application's translators,
// which need an application object; both programs read their command line before they make
// theirs. For the time of one parse this lends Qt's Japanese translation, and an application
// object when there is none yet.
class QtJapanese {
public:
    QtJapanese() {
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        if (m_translator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"),
                              QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_translator);
    }
    ~QtJapanese() { QCoreApplication::removeTranslator(&m_translator); }
    QtJapanese(const QtJapanese&) = delete;
    QtJapanese& operator=(const QtJapanese&) = delete;

private:
    static inline char m_name[] = "velmorin";
    static inline char* m_argv[] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QCoreApplication> m_app;
    QTranslator m_translator;
};

}  // namespace

QString version() {
    return QStringLiteral(VELMORIN_VERSION);
}

QString readProblem(const QString& name, const taskdisk::ReadResult& read) {
    switch (read.problem) {
        case taskdisk::ReadProblem::None:
            break;
        case taskdisk::ReadProblem::CannotOpen:
        case taskdisk::ReadProblem::CannotRead:
            return QStringLiteral(u"'%1' を読めません: %2")
                .arg(name, systemError(read.systemError));
        case taskdisk::ReadProblem::TooLarge:
            return QStringLiteral(
                       u"'%1' は %2 バイト (16 MiB) を超えています。%3 行の"
                       u"タスクファイルにこれほどは要りません")
                .arg(name)
                .arg(taskcodec::kMaxFileBytes)
                .arg(taskcodec::kMaxLines);
        case taskdisk::ReadProblem::TooManyLines:
            return QStringLiteral(u"'%1' は作業リストに入る %2 行を超えています")
                .arg(name)
                .arg(taskcodec::kMaxLines);
    }
    return {};
}

QString speedRefusal(const QString& given) {
    return QStringLiteral(u"--speed には %1 から %2 までの倍率を指定します ('%3' は使えません)")
        .arg(runspeed::text(runspeed::kSlowest), runspeed::text(runspeed::kFastest), given);
}

int answer(Request request, const QString& text, std::FILE* out, std::FILE* err) {
    const QByteArray bytes = text.toLocal8Bit();
    if (request == Request::UsageError) {
        std::fputs(bytes.constData(), err);
        return 2;
    }
    std::fputs(bytes.constData(), out);
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}

Parser::Parser(QString program, const QString& description)
    : m_program(std::move(program)),
      m_help({QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral(u"このヘルプを表示して終わります。")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral(u"版を表示して終わります。")) {
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

Request Parser::parse(const QStringList& arguments) {
    // Most command lines are understood and ask for no help: the translation, and the application
    // object it needs, are made only for the texts that are shown.
    if (m_parser.parse(arguments) && !m_parser.isSet(m_help))
        return m_parser.isSet(m_version) ? versionRequest() : Request::Proceed;
    const QtJapanese japanese;
    if (!m_parser.parse(arguments))
        return fail(m_parser.errorText());
    if (m_parser.isSet(m_help)) {
        // The parser names the program by argv[0], or a placeholder before an application object
        // exists; the usage line names it as its manual page does.
        m_text = m_parser.helpText();
        const qsizetype name = m_text.indexOf(QStringLiteral(": ")) + 2;
        m_text.replace(name, m_text.indexOf(u' ', name) - name, m_program);
        return Request::Help;
    }
    return m_parser.isSet(m_version) ? versionRequest() : Request::Proceed;
}

Request Parser::versionRequest() {
    m_text = m_program + u' ' + version() + u'\n';
    return Request::Version;
}

Request Parser::fail(const QString& message) {
    m_text =
        QStringLiteral(u"%1: %2\n使い方は '%1 --help' で表示されます。\n").arg(m_program, message);
    return Request::UsageError;
}

}  // namespace velmorin::commandline
