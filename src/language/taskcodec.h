#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The task file format: one task line per text line, each ended by CR LF, in code page 932
// (Shift_JIS as Windows has it), no byte-order mark. Reading and writing live here, away from
// any window, so both the editor and the command-line runner use the same rules.
namespace velmorin::taskcodec {

enum class Encoding { CodePage932, Utf8 };
// A UTF-8 file may begin with a byte-order mark; code page 932 has none.
enum class ByteOrderMark : quint8 { Without, With };
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// The most lines a task list holds, and so the most a task file may hold.
inline constexpr int kMaxLines = 10000;

// Splits decoded text into task lines at each carriage return; a line feed right after it
// belongs to the line end, a line feed anywhere else stays in the line. A terminator at the very
// end does not make an extra empty line.
QStringList splitLines(const QString& text);

// Decodes the bytes of a task file and splits them into task lines. Bytes the encoding cannot
// decode become U+FFFD, the replacement character; nothing is refused.
QStringList decode(const QByteArray& bytes, Encoding encoding = Encoding::CodePage932);

// The largest task file read: room for kMaxLines lines of some 800 full-width characters each,
// far beyond what ten thousand composed lines take, while a reader never holds more than a small
// bounded amount whatever it is given.
inline constexpr qint64 kMaxFileBytes = qint64(16) * 1024 * 1024;

struct Decoded {
    QStringList lines;
    Encoding encoding;
};

// Decodes a task file of unknown encoding. It is UTF-8 when it begins with a byte-order mark, or
// when it is valid UTF-8 and not valid code page 932; otherwise code page 932, so a file of plain
// ASCII, valid in both, is a code page 932 file.
Decoded decodeDetecting(const QByteArray& bytes);

struct EncodeResult {
    QByteArray bytes;
    // Index of the first line holding a character the code page cannot represent.
    std::optional<int> unencodableLine;
};

// Writes each line followed by CR LF; an empty list gives zero bytes.
EncodeResult encode(const QStringList& lines, Encoding encoding = Encoding::CodePage932);

}  // namespace velmorin::taskcodec
