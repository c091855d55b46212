#pragma once

#include "language/taskfile.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing task files on disk, with every failure turned into a message for the
// user. No window is touched here; the main window asks the questions and shows the messages.
namespace velmorin::taskfileio {

struct ReadResult {
    QStringList lines;
    taskfile::Encoding encoding = taskfile::Encoding::CodePage932;
    std::optional<QString> error;  // for a message box
};

// Reads a task file in code page 932 or UTF-8, whichever it is. A file larger than
// taskfile::kMaxFileBytes or of more than taskfile::kMaxLines lines is refused: a task list
// cannot hold it.
ReadResult read(const QString& path);

// Writes the lines to a new file beside the target and puts it in the target's place only when
// everything was written: a failure leaves an existing file exactly as it was. Only where the
// folder refuses new files is an existing file written in place, where a disk that fills up
// meanwhile can leave it cut short. A line that code page 932 cannot hold stops the save before
// anything is written.
std::optional<QString> write(const QString& path, const QStringList& lines);

// An existing ordinary file: not a folder, not hidden.
bool isOrdinaryFile(const QString& path);

}  // namespace velmorin::taskfileio
