#include "platform/eventsink.h"

namespace velmorin {

QString escapeLineBreaks(const QString& text) {
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString escaped = text;
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    escaped.replace(u'\r', QStringLiteral("\\n"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return escaped;
}

}  // namespace velmorin
