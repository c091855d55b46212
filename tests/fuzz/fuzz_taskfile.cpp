// Arbitrary bytes as a task file: read in both encodings, written back, read again.

#include "language/taskfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velmorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto encoding : {taskfile::Encoding::CodePage932, taskfile::Encoding::Utf8}) {
        QStringList lines = taskfile::decode(bytes, encoding);
        const taskfile::EncodeResult written = taskfile::encode(lines, encoding);
        // A byte-order mark at the start of a UTF-8 file is no character of the first line, so
        // a first line that begins with one more loses it when read again.
        if (encoding == taskfile::Encoding::Utf8 && !lines.isEmpty() &&
            lines.first().startsWith(QChar(0xFEFF))) {
            lines.first().remove(0, 1);
        }
        // Whatever was read and could be written reads back the same.
        if (!written.unencodableLine && taskfile::decode(written.bytes, encoding) != lines)
            std::abort();
    }
    return 0;
}
