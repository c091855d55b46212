#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The task file format: one task line per text line, each ended by CR LF, in code page 932
// (Shift_JIS as Windows has it), no byte-order mark. Reading and writing live here, away from
// any window, so both the editor and the command-line runner use the same rules.
namespace velmorin::taskfile {

enum class Encoding { CodePage932, Utf8 };

// Splits decoded text into task lines at each carriage return; a line feed right after it
// belongs to the line end, a line feed anywhere else stays in the line. A terminator at the very
// end does not make an extra empty line.
QStringList splitLines(const QString& text);

// Decodes the bytes of a task file and splits them into task lines. Bytes the encoding cannot
// decode become a substitute character; nothing is refused.
QStringList decode(const QByteArray& bytes, Encoding encoding = Encoding::CodePage932);

struct EncodeResult {
    QByteArray bytes;
    // Index of the first line holding a character the code page cannot represent.
    std::optional<int> unencodableLine;
};

// Writes each line followed by CR LF; an empty list gives zero bytes.
EncodeResult encode(const QStringList& lines, Encoding encoding = Encoding::CodePage932);

}  // namespace velmorin::taskfile
