#include "app/commandline.h"

namespace velmorin::commandline {

QString version() {
    return QStringLiteral(VELMORIN_VERSION);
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
             QStringLiteral("Show this help and exit.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and exit.")) {
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

Request Parser::parse(const QStringList& arguments) {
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
    if (m_parser.isSet(m_version)) {
        m_text = m_program + u' ' + version() + u'\n';
        return Request::Version;
    }
    return Request::Proceed;
}

Request Parser::fail(const QString& message) {
    m_text =
        QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(m_program, message);
    return Request::UsageError;
}

}  // namespace velmorin::commandline
