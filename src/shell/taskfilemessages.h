#pragma once

#include "platform/taskdisk.h"

#include <QString>
#include <QStringList>

#include <optional>

// The editor's side of task files: it reads and writes them through the shared module
// (platform/taskdisk.h) and turns every problem into a message for the user. No window is
// touched here; the main window asks the questions and shows the messages.
namespace velmorin::taskfilemessages {

// Reads a task file in code page 932 or UTF-8, whichever it is. A file larger than
// taskcodec::kMaxFileBytes or of more than taskcodec::kMaxLines lines is refused: a task list
// cannot hold it.
taskdisk::ReadResult read(const QString& path);

// The message for a task file that is not there, naming it.
QString missing(const QString& path);

// The message for a read that failed, naming the file; nothing when it succeeded.
std::optional<QString> readError(const QString& path, const taskdisk::ReadResult& read);

// Writes the lines in code page 932, as taskdisk::writeFile does; a message naming the file and
// the cause when it fails.
std::optional<QString> write(const QString& path, const QStringList& lines);

// What Open finds at a path: a file to read; nothing, as far as Open is concerned (no such name,
// a folder, a hidden file: the list is then cleared as for a missing file); or something that
// exists but cannot be opened as a task file, with the message that says what it is.
struct Lookup {
    enum class Kind : quint8 { File, Missing, Refused };
    Kind kind = Kind::Missing;
    QString message;  // for Refused
};
Lookup lookUp(const QString& path);

}  // namespace velmorin::taskfilemessages
