#include "language/taskfile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmorin::taskfile {

namespace {

// Qt names Windows' variant of Shift_JIS by its IANA name; its ICU backend knows the
// NEC and IBM extensions (for example "①" as 87 40) that plain Shift_JIS lacks.
constexpr const char* kCodePage932 = "windows-31j";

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
    if (encoding == Encoding::Utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        return splitLines(decoder.decode(bytes));
    }
    QStringDecoder decoder(kCodePage932);
    Q_ASSERT(decoder.isValid());
    return splitLines(decoder.decode(bytes));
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
