// The floors the program's start is measured against, built with the same toolkit and flags as
// the program, so the difference is what the program itself adds:
//
//   velmorin_bare_window             a Qt Widgets main window with a menu bar and a status bar,
//                                    shown, and nothing else
//   velmorin_bare_window --japanese  the same window drawing what the program's first screen
//                                    draws in Japanese: its three menus, a status-bar label, a
//                                    work area with one panel, 作業リスト, holding a list and four
//                                    buttons, all in IPAGothic 9 pt

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <cstring>

namespace {

void addJapanese(QMainWindow& window) {
    for (const char16_t* menu : {u"ﾌｧｲﾙ(&F)", u"ﾊﾟﾈﾙ(&P)", u"実行(&S)"})
        window.menuBar()->addMenu(QString::fromUtf16(menu));
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral(u"デスクトップ: X11")));
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    auto* panel = new QWidget;
    panel->setWindowTitle(QStringLiteral(u"作業リスト"));
    panel->setFixedSize(530, 498);
    (new QListWidget(panel))->setGeometry(8, 8, 513, 448);
    int left = 8;
    for (const char16_t* caption : {u"消去", u"上へ", u"下へ", u"//"}) {
        (new QPushButton(QString::fromUtf16(caption), panel))->setGeometry(left, 464, 81, 25);
        left += 88;
    }
    area->addSubWindow(panel)->show();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool japanese = argc > 1 && std::strcmp(argv[1], "--japanese") == 0;
    QMainWindow window;
    if (japanese) {
        app.setFont(QFont(QStringLiteral("IPAGothic"), 9));
        window.setWindowTitle(QStringLiteral(u"bare window 日本語"));
        addJapanese(window);
        window.resize(908, 624);
    } else {
        window.setWindowTitle(QStringLiteral("bare window"));
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.statusBar()->showMessage(QStringLiteral("Ready"));
        // The program's main window at 96 dpi: the same backing store, so the same pixels
        // resident.
        window.resize(908, 584 + window.menuBar()->sizeHint().height() +
                               window.statusBar()->sizeHint().height());
    }
    window.show();
    return app.exec();
}
