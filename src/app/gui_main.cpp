// velmorin2: the program. It reads no command line; a test can only drive it through its
// windows, like a person.

#include "dialogs/commandwindows.h"
#include "platform/session/desktopsession.h"
#include "platform/x11/windowtype.h"
#include "shell/appearance.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/splashwindow.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmorin::appearance::apply(app);

    // Dst with the program's own window in front closes it through Qt, which ends the program.
    // X11 names the window; a Wayland compositor names no window of ours to us, but ours is the
    // one in front exactly when the program has the focus.
    velmorin::MainWindow* mainWindow = nullptr;
    velmorin::DesktopHooks hooks;
    hooks.ownWindowCloser = [&mainWindow](velmorin::WindowHandle handle) {
        const bool ours = QGuiApplication::platformName() == QStringLiteral("xcb")
                              ? handle == static_cast<velmorin::WindowHandle>(mainWindow->winId())
                              : mainWindow->isActiveWindow();
        if (!ours)
            return false;
        mainWindow->close();
        return true;
    };
    velmorin::DesktopSession session = velmorin::openDesktop(
        velmorin::DesktopRequest::Auto, QGuiApplication::platformName(), hooks);
    velmorin::Desktop& desktop = *session.desktop;

    velmorin::QtMessageBoxes boxes;
    velmorin::MainWindow window(desktop, boxes);
    mainWindow = &window;
    auto* desktopLabel = new QLabel(velmorin::desktopLabel(session.choice));
    desktopLabel->setObjectName(QStringLiteral("DesktopLabel"));
    window.statusBar()->addPermanentWidget(desktopLabel);
    auto* commandWindows = new velmorin::dialogs::CommandWindows(window, boxes, desktop);
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // Neither a dialog nor a message box may be minimised away from its owner.
        const auto keepInReach = [](QWidget& window) {
            window.winId();
            velmorin::x11::keepFromMinimising(*window.windowHandle());
        };
        commandWindows->setPrepareDialog(keepInReach);
        boxes.setPrepareWindow(keepInReach);
    }
    auto* splash = new velmorin::SplashWindow(&window);
    window.show();
    splash->show();
    splash->activateWindow();
    return app.exec();
}
