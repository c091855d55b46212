#pragma once

namespace velmorin::linuxos {

// Counts the mounted volumes that are block devices (a USB stick coming or going changes the
// count). The mount table is read again only when the kernel says it changed, so asking costs
// one poll() when nothing happened.
class DriveCounter {
public:
    DriveCounter();
    ~DriveCounter();
    DriveCounter(const DriveCounter&) = delete;
    DriveCounter& operator=(const DriveCounter&) = delete;

    int count();

private:
    int readCount();

    int m_fd = -1;
    int m_count = 0;
};

// The count of block-device mounts in the text of a mount table (/proc/self/mounts).
int countBlockDeviceMounts(const char* mountTable);

}  // namespace velmorin::linuxos
