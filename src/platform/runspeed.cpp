#include "platform/runspeed.h"

#include "language/number.h"

namespace velmorin::runspeed {

std::optional<double> read(const QString& text) {
    // Only ASCII digits and a point can be a factor; anything else would not survive Latin-1.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    return readPlain(text.toLatin1().toStdString());
}

QString text(double factor) {
    return numberText(factor);
}

}  // namespace velmorin::runspeed
