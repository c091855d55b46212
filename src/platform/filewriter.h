#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The one way the project writes a file: task files, recovery copies, recordings. Every step is
// checked — each write, the sync, the close, the rename — because a step whose failure goes
// unnoticed turns a full disk into an empty file reported as saved.
namespace velmorin::filewriter {

// Who may read the file that is written.
enum class Access : quint8 {
    // As a new file is normally made (0666 less the umask); a file that is replaced keeps its
    // own permission bits.
    AsUsual,
    // The owner alone (0600) from the moment the file exists, whatever the umask: for files
    // that hold the user's work where no one asked to share it.
    OwnerOnly,
};

struct Result {
    int systemError = 0;  // errno of the step that failed; 0 when the file was written whole
    bool ok() const { return systemError == 0; }
};

// Makes BYTES the whole content of the file at PATH (a symbolic link is followed to the file it
// names). They go to a new file beside it, which takes its place only once everything was
// written and synced, so on any failure an existing file is exactly as it was and no new file is
// left behind. Where the folder refuses new files, an existing file is written in place, but only
// after the room for all of BYTES has been reserved: a disk without that room leaves the file
// whole and refuses.
Result write(const QByteArray& path, QByteArrayView bytes, Access access);

}  // namespace velmorin::filewriter
