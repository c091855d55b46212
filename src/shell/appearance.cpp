#include "shell/appearance.h"

#include <QApplication>
#include <QDirIterator>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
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
    // Ties the windows to the installed menu entry (its icon and name in task bars and docks).
    app.setDesktopFileName(QStringLiteral("velmorin2"));
    app.setWindowIcon(programIcon());

    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    }
}

QIcon programIcon() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("velmorin2.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}

}  // namespace velmorin::appearance
