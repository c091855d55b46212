// The floor the program's start is measured against: a Qt Widgets main window with a menu bar
// and a status bar, shown, and nothing else. Built with the same toolkit and flags as the
// program, so the difference between the two is what the program itself adds.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    // The program's main window at 96 dpi: the same backing store, so the same pixels resident.
    window.resize(
        908, 584 + window.menuBar()->sizeHint().height() + window.statusBar()->sizeHint().height());
    window.show();
    return app.exec();
}
