#pragma once

#include "platform/systemerror.h"
#include "platform/taskdisk.h"

#include <QCommandLineParser>
#include <QString>

#include <cstdio>

namespace velmorin::commandline {

// What a command line asks of a program before it does its work.
enum class Request { Proceed, Help, Version, UsageError };

// A parsed command line: the request, the program's options when it proceeds, and otherwise the
// text to print (help and version on standard output, a usage error on standard error).
template <typename Options>
struct Parsed {
    Request request = Request::Proceed;
    Options options;
    QString text;
};

// The project's version, as the build names it.
QString version();

// Ends a program whose command line asked for something other than Proceed: prints the text
// (help and version on OUT, a usage error on ERR) and gives the exit status, 0 or 2; 1 when OUT
// cannot be written.
int answer(Request request, const QString& text, std::FILE* out, std::FILE* err);

// The usage error of a --speed factor that is no number from 0.1 to 100, said alike by both
// programs.
QString speedRefusal(const QString& given);

// What a failed system call's errno means, worded as the editor's messages word it.
using velmorin::systemError;

// Why the task file NAME could not be read, for standard error; the runner and the recorder
// word it alike. Empty when the read succeeded.
QString readProblem(const QString& name, const taskdisk::ReadResult& read);

// A parser that knows -h/--help and -v/--version, and takes PROGRAM's own options from the
// caller. Both programs share its wording and its handling of help, version and errors.
class Parser {
public:
    Parser(QString program, const QString& description);

    QCommandLineParser& qt() { return m_parser; }

    // Parses ARGUMENTS (the program's name first, as argv has it). Proceed when the caller is
    // to go on reading its options; otherwise text() holds what to print, Qt's own words in
    // Japanese.
    Request parse(const QStringList& arguments);
    const QString& text() const { return m_text; }

    // For the caller's own checks of option values: the request and text of a usage error.
    Request fail(const QString& message);

private:
    Request versionRequest();
    QString m_program;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QString m_text;
};

}  // namespace velmorin::commandline
