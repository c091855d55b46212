#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A task list with unsaved changes, kept when the program is ended by a signal (a logout, a
// kill) where no question can be asked, and offered at the next start. The copies live in
// $XDG_STATE_HOME/velmorin2 (~/.local/state/velmorin2 without it), one task file and the name of
// the file the list came from for each program that ended so. A copy stays until the user
// discards it or the list it restored has been saved.
namespace velmorin::recovery {

QString folder();

// Keeps the lines (code page 932, or UTF-8 with a byte-order mark where the code page cannot
// hold them) and the name of their file, readable by the user alone, under a name of its own: no
// other copy is ever overwritten, whoever left it. Whether both were written; a copy that could
// not be is said on standard error and in the system log, and none is left.
bool save(const QStringList& lines, const QString& path);

struct Copy {
    QStringList lines;
    QString path;  // the file the list came from, or the untitled name
    QString file;  // where the copy lies
};

// The newest copy there is, if any. Only regular files are read: anything else planted in the
// folder (a pipe, a link, a device) is passed over without being opened for long.
std::optional<Copy> newest();
// Deletes the copy in FILE and its name, once discarded or once the list it restored was saved.
void remove(const QString& file);

}  // namespace velmorin::recovery
