#include "platform/filewriter.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorin::filewriter {

namespace {

// A file name may be 255 bytes; the temporary file's name adds a dot, a dot and 16 digits.
constexpr qsizetype kMaxBaseInTemporaryName = 200;
// More than one write of a piece this size is no slower, and a count above SSIZE_MAX is
// undefined.
constexpr qsizetype kMaxPiece = qsizetype{1} << 30;

// The file a symbolic link names, so that the link stays a link; the path itself otherwise, and
// for a link to nothing.
QByteArray followLinks(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* real = ::realpath(path.constData(), nullptr);
    if (!real)
        return path;
    QByteArray resolved(real);
    std::free(real);
    return resolved;
}

// A hidden name beside TARGET that no other writer is likely to pick.
QByteArray temporaryName(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray base = target.sliced(slash + 1).left(kMaxBaseInTemporaryName);
    return target.left(slash + 1) + '.' + base + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// Creates a new file beside TARGET with MODE (less the umask); the descriptor, or -1 with errno.
int createBeside(const QByteArray& target, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(target);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes all of BYTES from OFFSET on, however many pieces the system takes them in; the errno
// of the piece that failed.
int writeAll(int fd, QByteArrayView bytes, off_t offset) {
    while (!bytes.isEmpty()) {
        const qsizetype piece = std::min(bytes.size(), kMaxPiece);
        const ssize_t written = ::pwrite(fd, bytes.data(), static_cast<std::size_t>(piece), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A regular file that takes nothing of a non-empty piece has no room for it.
        if (written == 0)
            return ENOSPC;
        bytes = bytes.sliced(written);
        offset += written;
    }
    return 0;
}

// Syncs and closes FD: the file system may report a lost write only here (delayed allocation,
// network file systems). The descriptor is closed whatever happens.
int syncAndClose(int fd) {
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    // After EINTR the descriptor is closed all the same, and what it wrote was synced above.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}

// The rename is on disk once the folder is synced. The new file is already in place, so a
// folder that cannot be synced (some file systems refuse it) does not make the write a failure.
void syncFolderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Why creating a file can fail in a folder where its existing files may still be written: no
// permission to add names, no inode left, a quota on files.
bool refusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

Result writeInPlace(const QByteArray& target, QByteArrayView bytes) {
    // Read access too where there is any: the C library reserves room by reading the file where
    // its file system cannot do it itself.
    int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == EACCES)
        fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {errno};
    // Nothing is written before the room for all of it is there, so a full disk refuses the
    // write instead of cutting the file short.
    int error = 0;
    if (!bytes.isEmpty()) {
        while ((error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()))) == EINTR) {
        }
    }
    if (error == 0)
        error = writeAll(fd, bytes, 0);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    const int closed = syncAndClose(fd);
    return {error != 0 ? error : closed};
}

}  // namespace

Result write(const QByteArray& path, QByteArrayView bytes, Access access) {
    const QByteArray target = followLinks(path);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return {errno};
    if (exists && S_ISDIR(existing.st_mode))
        return {EISDIR};
    // A file its user may not write is not replaced behind its back either.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return {errno};

    // The new file is the owner's alone until it is complete: a copy of an existing file gets
    // that file's permissions only then, and a private one never has more than 0600.
    QByteArray temporary;
    const mode_t createMode = access == Access::OwnerOnly || exists ? 0600 : 0666;
    const int fd = createBeside(target, createMode, temporary);
    if (fd < 0) {
        const int error = errno;
        if (exists && S_ISREG(existing.st_mode) && refusesNewFiles(error))
            return writeInPlace(target, bytes);
        return {error};
    }
    // A file system that cannot keep the old permissions leaves the new file at 0600: narrower,
    // never wider, so this is no reason to give up the write.
    if (access == Access::AsUsual && exists)
        ::fchmod(fd, existing.st_mode & 07777);
    int error = writeAll(fd, bytes, 0);
    const int closed = syncAndClose(fd);
    if (error == 0)
        error = closed;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return {error};
    }
    syncFolderOf(target);
    return {};
}

}  // namespace velmorin::filewriter
