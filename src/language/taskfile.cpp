#include "language/taskfile.h"

#include <QStringEncoder>

#include <utility>

namespace velmorin::taskfile {

namespace {

// Qt names Windows' variant of Shift_JIS by its IANA name; its ICU backend knows the
// NEC and IBM extensions (for example "①" as 87 40) that plain Shift_JIS lacks.
constexpr const char* kCodePage932 = "windows-31j";

// Stateless: a sequence cut off at the end of the file is an error and a substitute character,
// not a remainder the decoder keeps silently for input that never comes.
QStringDecoder decoderFor(Encoding encoding) {
    constexpr auto flags = QStringConverter::Flag::Stateless;
    return encoding == Encoding::Utf8 ? QStringDecoder(QStringDecoder::Utf8, flags)
                                      : QStringDecoder(kCodePage932, flags);
}

}  // namespace

void LineSplitter::add(QStringView text) {
    if (text.isEmpty())
        return;
    // A line feed that opens this piece may end the line the last piece ended with a CR.
    if (std::exchange(m_afterCarriageReturn, false) && text.front() == u'\n')
        text = text.sliced(1);
    while (!text.isEmpty()) {
        const qsizetype cr = text.indexOf(u'\r');
        if (cr < 0) {
            m_open.append(text);
            return;
        }
        m_open.append(text.first(cr));
        m_lines.append(std::exchange(m_open, QString()));
        text = text.sliced(cr + 1);
        m_afterCarriageReturn = text.isEmpty();
        if (text.startsWith(u'\n'))
            text = text.sliced(1);
    }
}

QStringList LineSplitter::finish() {
    if (!m_open.isEmpty())
        m_lines.append(std::exchange(m_open, QString()));
    m_afterCarriageReturn = false;
    return std::exchange(m_lines, QStringList());
}

QStringList splitLines(const QString& text) {
    LineSplitter splitter;
    splitter.add(text);
    return splitter.finish();
}

LineReader::LineReader(Encoding encoding)
    : m_decoder(encoding == Encoding::Utf8 ? QStringDecoder(QStringDecoder::Utf8)
                                           : QStringDecoder(kCodePage932)) {
    Q_ASSERT(m_decoder.isValid());
}

void LineReader::add(QByteArrayView bytes) {
    const QString text = m_decoder.decode(bytes);
    m_splitter.add(text);
}

QStringList decode(const QByteArray& bytes, Encoding encoding) {
    QStringDecoder decoder = decoderFor(encoding);
    return splitLines(decoder.decode(bytes));
}

Decoded decodeDetecting(const QByteArray& bytes) {
    // The UTF-8 decoder drops the byte-order mark.
    QStringDecoder utf8 = decoderFor(Encoding::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {splitLines(asUtf8), Encoding::Utf8};
    QStringDecoder cp932 = decoderFor(Encoding::CodePage932);
    const QString asCodePage932 = cp932.decode(bytes);
    if (!utf8.hasError() && cp932.hasError())
        return {splitLines(asUtf8), Encoding::Utf8};
    return {splitLines(asCodePage932), Encoding::CodePage932};
}

EncodeResult encode(const QStringList& lines, Encoding encoding) {
    EncodeResult result;
    QStringEncoder encoder = encoding == Encoding::Utf8 ? QStringEncoder(QStringEncoder::Utf8)
                                                        : QStringEncoder(kCodePage932);
    Q_ASSERT(encoder.isValid());
    for (int i = 0; i < lines.size(); ++i) {
        result.bytes += encoder.encode(lines[i]);
        if (encoder.hasError() && !result.unencodableLine)
            result.unencodableLine = i;
        result.bytes += "\r\n";
    }
    return result;
}

}  // namespace velmorin::taskfile
