#include "platform/taskdisk.h"

#include "platform/filewriter.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace velmorin::taskdisk {

namespace {

constexpr qsizetype kReadPiece = qsizetype{64} << 10;

// A carriage return ends a line in both encodings, and its byte is never part of another
// character in either, so lines can be counted before anything is decoded.
qsizetype endedLines(QByteArrayView bytes) {
    return bytes.count('\r');
}

}  // namespace

ReadResult readDescriptor(int fd, std::optional<taskcodec::Encoding> encoding) {
    ReadResult result;
    QByteArray bytes;
    qsizetype ended = 0;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + kReadPiece);
        const ssize_t got = ::read(fd, bytes.data() + had, static_cast<std::size_t>(kReadPiece));
        bytes.resize(had + std::max<ssize_t>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.problem = ReadProblem::CannotRead;
            result.systemError = errno;
            return result;
        }
        if (got == 0)
            break;
        if (bytes.size() > taskcodec::kMaxFileBytes) {
            result.problem = ReadProblem::TooLarge;
            return result;
        }
        ended += endedLines(QByteArrayView(bytes).sliced(had));
        if (ended > taskcodec::kMaxLines) {
            result.problem = ReadProblem::TooManyLines;
            return result;
        }
    }
    taskcodec::Decoded decoded =
        encoding ? taskcodec::Decoded{taskcodec::decode(bytes, *encoding), *encoding}
                 : taskcodec::decodeDetecting(bytes);
    // A last line without its terminator counts too.
    if (decoded.lines.size() > taskcodec::kMaxLines) {
        result.problem = ReadProblem::TooManyLines;
        return result;
    }
    result.lines = std::move(decoded.lines);
    result.encoding = decoded.encoding;
    if (result.encoding == taskcodec::Encoding::Utf8 && bytes.startsWith(taskcodec::kUtf8Bom))
        result.byteOrderMark = taskcodec::ByteOrderMark::With;
    return result;
}

ReadResult readFile(const QByteArray& nativePath, std::optional<taskcodec::Encoding> encoding) {
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReadResult result;
        result.problem = ReadProblem::CannotOpen;
        result.systemError = errno;
        return result;
    }
    ReadResult result = readDescriptor(fd, encoding);
    ::close(fd);
    return result;
}

WriteResult writeFile(const QByteArray& nativePath, const QStringList& lines,
                      taskcodec::Encoding encoding, taskcodec::ByteOrderMark mark) {
    // Everything is encoded before the file is opened, so a line the code page cannot hold
    // never leaves a half-written file, not even when the file is written in place.
    taskcodec::EncodeResult encoded = taskcodec::encode(lines, encoding);
    if (encoded.unencodableLine)
        return {.problem = WriteProblem::Unencodable, .unencodableLine = *encoded.unencodableLine};
    if (encoding == taskcodec::Encoding::Utf8 && mark == taskcodec::ByteOrderMark::With)
        encoded.bytes.prepend(taskcodec::kUtf8Bom);
    const filewriter::Result written =
        filewriter::write(nativePath, encoded.bytes, filewriter::Access::AsUsual);
    if (!written.ok())
        return {.problem = WriteProblem::CannotWrite, .systemError = written.systemError};
    return {};
}

}  // namespace velmorin::taskdisk
