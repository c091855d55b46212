#pragma once

// A small file system of the test's own (a tmpfs mounted in a temporary folder, unmounted when
// the object goes) to fill up: how a full disk meets the program. Mounting needs root; where the
// machine refuses it, mounted() is false and the test skips with the reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velmorin::testing {

// Sizes of a file written onto a full disk, around the 16 KiB that Qt's QSaveFile keeps in its
// buffer until the commit: below it a failed write was once reported as a success.
inline constexpr std::array<int, 7> kSizesAroundWriteBuffer = {
    100, 8000, 16 * 1024 - 1, 16 * 1024, 16 * 1024 + 1, 40000, 170000};

class SmallDisk {
public:
    // OPTIONS as mount(8) takes them for tmpfs: "size=64k", "size=64k,nr_inodes=3".
    explicit SmallDisk(const char* options) {
        m_mounted = m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(),
                                               "tmpfs", 0, options) == 0;
        if (!m_mounted)
            m_why = QStringLiteral("cannot mount a small tmpfs here (%1): %2")
                        .arg(QString::fromLatin1(options), QString::fromLocal8Bit(strerror(errno)));
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    std::string why() const { return m_why.toStdString(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Takes up all the room but LEFT bytes (a multiple of the 4 KiB page) with a file of its
    // own; whether the disk was filled so.
    bool fill(qint64 left = 0) {
        const QByteArray filler = QFile::encodeName(filePath(QStringLiteral("filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'f');
        qint64 size = 0;
        for (ssize_t written = 0; (written = ::write(fd, page.constData(), page.size())) > 0;)
            size += written;
        const bool full = errno == ENOSPC && ::ftruncate(fd, size - left) == 0;
        ::close(fd);
        return full && freeBytes() == left;
    }

    qint64 freeBytes() const {
        struct statvfs status {};
        if (::statvfs(QFile::encodeName(path()).constData(), &status) != 0)
            return -1;
        return static_cast<qint64>(status.f_bavail) * static_cast<qint64>(status.f_frsize);
    }

    // The files there, the filler left out: a failed write leaves no stray file behind.
    QStringList files() const {
        QStringList names = QDir(path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

}  // namespace velmorin::testing
