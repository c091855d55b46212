#pragma once

#include <QString>

namespace velmorin {

enum class ByteStatus : quint8 {
    Done,
    OpenFailed,  // the file exists but could not be opened as asked
    OutOfRange,  // the position lies past the end of the file
};

struct ByteRead {
    ByteStatus status = ByteStatus::OpenFailed;
    quint8 value = 0;
};

// The services of the machine itself that the run engine calls: the time of day, the drives,
// files and power. They are the same whatever window system drives the input, so they stand apart
// from the desktop: a backend has none of them to forward, and a test fakes only what it changes.
class Machine {
public:
    virtual ~Machine() = default;

    // Asks the system to power off, without forcing; nothing is reported either way.
    virtual void powerOff() = 0;

    // The number of drives (mounted volumes) present now.
    virtual int driveCount() = 0;

    // The local time as "hh:mm:ss" (24-hour) and the local date as "yyyy/mm/dd".
    virtual QString clockTime() = 0;
    virtual QString clockDate() = 0;

    // True only for an existing ordinary file: not a folder, not hidden.
    virtual bool isOrdinaryFile(const QString& path) = 0;
    // One byte of a file, position counted from 1. Neither call changes the file's length.
    virtual ByteRead readFileByte(const QString& path, qint64 position) = 0;
    virtual ByteStatus writeFileByte(const QString& path, qint64 position, quint8 value) = 0;
};

}  // namespace velmorin
