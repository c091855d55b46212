#include "language/taskcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmorin::taskcodec {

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

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype cr = text.indexOf(u'\r', start);
        if (cr < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
    return lines;
}

QStringList decode(const QByteArray& bytes, Encoding encoding) {
    QStringDecoder decoder = decoderFor(encoding);
    return splitLines(decoder.decode(bytes));
}

Decoded decodeDetecting(const QByteArray& bytes) {
    // The UTF-8 decoder drops the byte-order mark.
    QStringDecoder utf8 = decoderFor(Encoding::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (bytes.startsWith(kUtf8Bom))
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
    // A Qt built without ICU has no code page 932: then no line can be written as it stands, and
    // the first stops the save as a character the code page lacks would.
    if (!encoder.isValid()) {
        if (!lines.isEmpty())
            result.unencodableLine = 0;
        return result;
    }
    for (int i = 0; i < lines.size(); ++i) {
        result.bytes += encoder.encode(lines[i]);
        if (encoder.hasError() && !result.unencodableLine)
            result.unencodableLine = i;
        result.bytes += "\r\n";
    }
    return result;
}

}  // namespace velmorin::taskcodec
