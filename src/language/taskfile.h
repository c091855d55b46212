#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

// The task file format: one task line per text line, each ended by CR LF, in code page 932
// (Shift_JIS as Windows has it), no byte-order mark. Reading and writing live here, away from
// any window, so both the editor and the command-line runner use the same rules.
namespace velmorin::taskfile {

// The most lines a task list holds; a task file with more is refused.
inline constexpr int kMaxLines = 10000;

enum class Encoding { CodePage932, Utf8 };

// Splits decoded text into task lines at each carriage return; a line feed right after it
// belongs to the line end, a line feed anywhere else stays in the line. A terminator at the very
// end does not make an extra empty line.
QStringList splitLines(const QString& text);

// Splits text that arrives in pieces by the rule of splitLines, so that a reader can count the
// lines while it reads and stop early. A line end split between two pieces is still one.
class LineSplitter {
public:
    void add(QStringView text);
    // The lines so far, a last line without its terminator included.
    qsizetype lineCount() const { return m_lines.size() + (m_open.isEmpty() ? 0 : 1); }
    QStringList finish();

private:
    QStringList m_lines;
    QString m_open;  // the line read so far; a line has at least one character until it ends
    bool m_afterCarriageReturn = false;
};

// Decodes the bytes of a task file that arrive in pieces and splits them into task lines.
class LineReader {
public:
    explicit LineReader(Encoding encoding);
    void add(QByteArrayView bytes);
    qsizetype lineCount() const { return m_splitter.lineCount(); }
    QStringList finish() { return m_splitter.finish(); }

private:
    QStringDecoder m_decoder;
    LineSplitter m_splitter;
};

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
