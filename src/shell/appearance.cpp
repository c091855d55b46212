#include "shell/appearance.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace velmorin::appearance {

namespace {

QString pGothicFace = kPGothic;

// The Windows font itself where it is installed, else the first of its stand-ins that is.
// Naming an installed face spares the font database a sorted search of every installed font
// for each script a text holds, which it makes whenever the named face is missing and it has
// to go down a substitution list; characters the face lacks still come from other faces. The
// names are looked up in the list of installed families: asking the database about each name
// would have fontconfig resolve it as an alias first.
QString installedFace(const QStringList& installed, const QString& wanted,
                      const QStringList& standIns) {
    if (installed.contains(wanted, Qt::CaseInsensitive))
        return wanted;
    for (const QString& face : standIns) {
        if (installed.contains(face, Qt::CaseInsensitive))
            return face;
    }
    return wanted;
}

}  // namespace

void apply(QApplication& app) {
    // The Windows font under its English name; IPA Gothic has its metrics; Noto CJK is the
    // fallback.
    const QStringList gothicStandIns = {QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                                        QStringLiteral("Noto Sans Mono CJK JP"),
                                        QStringLiteral("Noto Sans CJK JP")};
    const QStringList pGothicStandIns = {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                                         QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(kGothic, gothicStandIns);
    QFont::insertSubstitutions(kPGothic, pGothicStandIns);
    const QStringList installed = QFontDatabase::families();
    const QString gothicFace = installedFace(installed, kGothic, gothicStandIns);
    pGothicFace = installedFace(installed, kPGothic, pGothicStandIns);
    QFont font(gothicFace, 9);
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

// The pictures' sizes, smallest first ("48x48/apps/velmorin2.png": one folder per size). Listing
// the folders without a name filter needs no regular expression engine at start.
QDir icons() {
    return QDir(QStringLiteral(":/icons"));
}

QList<int> iconSizes() {
    QList<int> sizes;
    for (const QString& folder : icons().entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (const int size = folder.section(u'x', 0, 0).toInt(); size > 0)
            sizes.append(size);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Named as PNG, so that no image plugin is loaded to sniff at it (as Qt's icon does with every
// file it is given).
QPixmap iconPicture(int size) {
    QImageReader reader(icons().filePath(QStringLiteral("%1x%1/apps/velmorin2.png").arg(size)),
                        "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

}  // namespace

QPixmap programPixmap(QSize size) {
    const QList<int> sizes = iconSizes();
    if (sizes.isEmpty())
        return {};
    // Qt's icon reads every picture it is given at once; only the one drawn is read here.
    const int wanted = std::max(size.width(), size.height());
    const auto best =
        std::find_if(sizes.begin(), sizes.end(), [wanted](int each) { return each >= wanted; });
    return iconPicture(best != sizes.end() ? *best : sizes.last())
        .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon windowIcon() {
    // Built once, when apply() gives it to the application: reading the pictures is its cost.
    if (const QIcon set = QGuiApplication::windowIcon(); !set.isNull())
        return set;
    // A title bar or a task bar draws at most 64 px; the window system is sent every size a
    // window's icon holds, so the large ones stay with the desktop entry.
    QIcon icon;
    for (const int size : iconSizes()) {
        if (size <= 64)
            icon.addPixmap(iconPicture(size));
    }
    return icon;
}

const QString& proportionalFace() {
    return pGothicFace;
}

}  // namespace velmorin::appearance
