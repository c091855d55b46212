#pragma once

#include "language/taskfile.h"

#include <QString>
#include <QStringList>

#include <optional>

// The editor's side of task files: it reads and writes them through the shared module
// (platform/taskfiles.h) and turns every problem into a message for the user. No window is
// touched here; the main window asks the questions and shows the messages.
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

// Writes the lines in code page 932, as taskfiles::writeFile does; a message when it fails.
std::optional<QString> write(const QString& path, const QStringList& lines);

// An existing ordinary file: not a folder, not hidden.
bool isOrdinaryFile(const QString& path);

}  // namespace velmorin::taskfileio
