#include "shell/appearance.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <limits>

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
    // Every window of the program takes it from here.
    app.setWindowIcon(windowIcon());

    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    }
}

namespace {

// Every size up to `largest` ("48x48/apps/velmorin2.png": one folder per size). Given the size,
// the icon reads a file only when that size is drawn; listing the folders without a name filter
// needs no regular expression engine at start.
QIcon iconUpTo(int largest) {
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& folder : icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int size = folder.section(u'x', 0, 0).toInt();
        if (size > 0 && size <= largest)
            icon.addFile(icons.filePath(folder + QStringLiteral("/apps/velmorin2.png")),
                         QSize(size, size));
    }
    return icon;
}

}  // namespace

QIcon programIcon() {
    return iconUpTo(std::numeric_limits<int>::max());
}

QIcon windowIcon() {
    // A title bar or a task bar draws at most 64 px; the window system is sent every size a
    // window's icon holds, so the large ones stay with the desktop entry.
    return iconUpTo(64);
}

}  // namespace velmorin::appearance
