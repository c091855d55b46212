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

bool isLeadByte(quint8 b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool isTrailByte(quint8 b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
bool isHalfWidthKatakana(quint8 b) {
    return b >= 0xA1 && b <= 0xDF;
}

struct CodePage932Text {
    QString text;
    bool invalid = false;  // some bytes were no character and became U+FFFD
};

// Code page 932 as Windows reads it, with U+FFFD for every byte that is no character. ICU's
// converter, left to itself, writes U+001A for such a byte (which then passes for a control
// character of the file), drops a lead byte cut off at the end, and swaps the control codes
// 1A, 1C and 7F; so the bytes below 80 are taken as they are, the structure of lead and trail
// bytes is checked here, and ICU decodes only well-formed runs of the other characters.
CodePage932Text decodeCodePage932(const QByteArray& bytes) {
    CodePage932Text result;
    result.text.reserve(bytes.size());
    QStringDecoder decoder = decoderFor(Encoding::CodePage932);
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    const auto flush = [&] {
        if (runEnd == runStart)
            return;
        // In a run without ASCII a control character can only be the converter's substitute.
        QString run = decoder.decode(QByteArrayView(bytes).sliced(runStart, runEnd - runStart));
        for (QChar& c : run) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QChar::ReplacementCharacter;
        }
        result.invalid = result.invalid || run.contains(QChar::ReplacementCharacter);
        result.text.append(run);
    };
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto b = static_cast<quint8>(bytes[i]);
        const bool pair =
            isLeadByte(b) && i + 1 < size && isTrailByte(static_cast<quint8>(bytes[i + 1]));
        if (pair || isHalfWidthKatakana(b)) {
            if (runEnd != i) {
                flush();
                runStart = i;
            }
            i += pair ? 2 : 1;
            runEnd = i;
            continue;
        }
        flush();
        if (b < 0x80) {
            result.text.append(QChar(char16_t{b}));
        } else {
            result.text.append(QChar::ReplacementCharacter);
            result.invalid = true;
        }
        runStart = runEnd = ++i;
    }
    flush();
    return result;
}

// The counterpart of decodeCodePage932: characters below 80 are written as they are, and only
// the others go through ICU, which would swap the control codes 1A, 1C and 7F.
void appendCodePage932(QByteArray& bytes, QStringEncoder& encoder, QStringView line) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i].unicode() >= 0x80)
            continue;
        if (i > start)
            bytes += encoder.encode(line.sliced(start, i - start));
        if (i < line.size())
            bytes += static_cast<char>(line[i].unicode());
        start = i + 1;
    }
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
    if (encoding == Encoding::CodePage932)
        return splitLines(decodeCodePage932(bytes).text);
    QStringDecoder decoder = decoderFor(encoding);
    return splitLines(decoder.decode(bytes));
}

Decoded decodeDetecting(const QByteArray& bytes) {
    // The UTF-8 decoder drops the byte-order mark.
    QStringDecoder utf8 = decoderFor(Encoding::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (bytes.startsWith(kUtf8Bom))
        return {splitLines(asUtf8), Encoding::Utf8};
    const CodePage932Text asCodePage932 = decodeCodePage932(bytes);
    if (!utf8.hasError() && asCodePage932.invalid)
        return {splitLines(asUtf8), Encoding::Utf8};
    return {splitLines(asCodePage932.text), Encoding::CodePage932};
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
        if (encoding == Encoding::Utf8)
            result.bytes += encoder.encode(lines[i]);
        else
            appendCodePage932(result.bytes, encoder, lines[i]);
        if (encoder.hasError() && !result.unencodableLine)
            result.unencodableLine = i;
        result.bytes += "\r\n";
    }
    return result;
}

}  // namespace velmorin::taskcodec
