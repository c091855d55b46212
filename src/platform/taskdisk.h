#pragma once

#include "language/taskcodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Task files on disk: the one place that reads and writes them, for the editor and the
// command-line runner alike. Problems come back as values; each program words them for its
// user.
namespace velmorin::taskdisk {

enum class ReadProblem : quint8 {
    None,
    CannotOpen,
    CannotRead,
    TooLarge,      // more than taskcodec::kMaxFileBytes
    TooManyLines,  // more than taskcodec::kMaxLines
};

struct ReadResult {
    QStringList lines;
    taskcodec::Encoding encoding = taskcodec::Encoding::CodePage932;
    // Whether the file began with a UTF-8 byte-order mark, so a rewrite can keep it.
    taskcodec::ByteOrderMark byteOrderMark = taskcodec::ByteOrderMark::Without;
    ReadProblem problem = ReadProblem::None;
    int systemError = 0;  // errno of CannotOpen and CannotRead
};

// Reads a task file a piece at a time, taking what has arrived rather than waiting for more, and
// gives up as soon as it holds more lines than a task list or more bytes than such a file needs:
// no input, an endless pipe included, makes the reader hold more. Without an encoding, the file
// is recognised as UTF-8 or code page 932 (taskcodec::decodeDetecting).
ReadResult readFile(const QByteArray& nativePath, std::optional<taskcodec::Encoding> encoding);
ReadResult readDescriptor(int fd, std::optional<taskcodec::Encoding> encoding);

enum class WriteProblem : quint8 { None, Unencodable, CannotWrite };

struct WriteResult {
    WriteProblem problem = WriteProblem::None;
    int unencodableLine = 0;  // zero-based index of the first line the code page cannot hold
    int systemError = 0;      // errno of CannotWrite
};

// Writes the lines through the checked writer (platform/filewriter.h), in code page 932 unless
// told otherwise: a failure leaves an existing file exactly as it was, and a new file gets the
// permissions new files get, a replaced one keeps its own. A line that the encoding cannot hold
// stops the save before anything is written. The path is the name as the system has it, so a
// name that is no valid UTF-8 is written as it was read.
WriteResult writeFile(const QByteArray& nativePath, const QStringList& lines,
                      taskcodec::Encoding encoding = taskcodec::Encoding::CodePage932,
                      taskcodec::ByteOrderMark mark = taskcodec::ByteOrderMark::Without);

}  // namespace velmorin::taskdisk
