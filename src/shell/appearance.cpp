#include "shell/appearance.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>

namespace velmorin::appearance {

void apply(QApplication& app) {
    // IPA Gothic has the metrics of the Windows font; Noto CJK is the fallback.
    QFont::insertSubstitutions(
        kGothic, {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                  QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(kPGothic,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont font(kGothic, 9);
    font.setStyleHint(QFont::TypeWriter);
    app.setFont(font);
    app.setApplicationName(kCaption);
    app.setWindowIcon(programIcon());

    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    }
}

QIcon programIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.fillPath(frame, QColor(0x1f, 0x4e, 0x8c));
    painter.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(16, 18), QPointF(32, 48), QPointF(48, 18)}));
    painter.setPen(QPen(QColor(0xf5, 0xb8, 0x2e), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 48), QPointF(52, 48));
    painter.end();
    return QIcon(pixmap);
}

}  // namespace velmorin::appearance
