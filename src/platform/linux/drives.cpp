#include "platform/linux/drives.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

namespace velmorin::linuxos {

namespace {

constexpr const char* kMounts = "/proc/self/mounts";

}  // namespace

int countBlockDeviceMounts(const char* mountTable) {
    // A device mounted twice (bind mounts) is one drive.
    std::set<std::string> devices;
    for (const char* line = mountTable; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        const std::string entry(line, length);
        const std::size_t space = entry.find(' ');
        const std::string source = entry.substr(0, space);
        struct stat info {};
        if (source.rfind("/dev/", 0) == 0 && ::stat(source.c_str(), &info) == 0 &&
            S_ISBLK(info.st_mode)) {
            devices.insert(source);
        }
        if (!end)
            break;
        line = end + 1;
    }
    return static_cast<int>(devices.size());
}

DriveCounter::DriveCounter() : m_fd(::open(kMounts, O_RDONLY | O_CLOEXEC)) {
    m_count = readCount();
}

DriveCounter::~DriveCounter() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int DriveCounter::count() {
    if (m_fd < 0)
        return m_count;
    // The kernel flags the mount table with POLLPRI | POLLERR when a mount comes or goes.
    pollfd watch{m_fd, POLLPRI, 0};
    if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)))
        m_count = readCount();
    return m_count;
}

int DriveCounter::readCount() {
    if (m_fd < 0)
        return 0;
    std::string table;
    char buffer[8192];
    ::lseek(m_fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
        table.append(buffer, static_cast<std::size_t>(n));
    return countBlockDeviceMounts(table.c_str());
}

}  // namespace velmorin::linuxos
