// Arbitrary bytes as a task file: read in both encodings, written back, read again.

#include "language/taskcodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velmorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto encoding : {taskcodec::Encoding::CodePage932, taskcodec::Encoding::Utf8}) {
        QStringList lines = taskcodec::decode(bytes, encoding);
        const taskcodec::EncodeResult written = taskcodec::encode(lines, encoding);
        // A byte-order mark at the start of a UTF-8 file is no character of the first line, so
        // a first line that begins with one more loses it when read again.
        if (encoding == taskcodec::Encoding::Utf8 && !lines.isEmpty() &&
            lines.first().startsWith(QChar(0xFEFF))) {
            lines.first().remove(0, 1);
        }
        // Whatever was read and could be written reads back the same.
        if (!written.unencodableLine && taskcodec::decode(written.bytes, encoding) != lines)
            std::abort();
    }
    return 0;
}
