#include "platform/runspeed.h"

#include "language/number.h"

#include <QRegularExpression>

namespace velmorin::runspeed {

std::optional<double> read(const QString& text) {
    // Digits with at most one point: QString::toDouble alone would also take "inf", "nan" and
    // exponents, none of which a person means by a speed.
    static const QRegularExpression plain(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    const double factor = text.toDouble();
    if (!allowed(factor))
        return std::nullopt;
    return factor;
}

QString text(double factor) {
    return numberText(factor);
}

}  // namespace velmorin::runspeed
