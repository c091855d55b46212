// velmorin2: the program. It reads no command line; a test can only drive it through its
// windows, like a person.

#include "dialogs/commandwindows.h"
#include "platform/log/logdesktop.h"
#include "platform/x11/windowtype.h"
#include "platform/x11/x11desktop.h"
#include "shell/appearance.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/splashwindow.h"

#include <QApplication>

namespace {

// Where a desktop without X (an offscreen session) sends the record of its actions: nowhere.
class Discard final : public velmorin::EventSink {
public:
    void record(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmorin::appearance::apply(app);

    velmorin::X11Desktop x11;
    Discard discard;
    velmorin::LogDesktop quiet(discard);
    velmorin::Desktop& desktop =
        QGuiApplication::platformName() == QStringLiteral("xcb") && x11.valid()
            ? static_cast<velmorin::Desktop&>(x11)
            : static_cast<velmorin::Desktop&>(quiet);

    velmorin::QtMessageBoxes boxes;
    velmorin::MainWindow window(desktop, boxes);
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
    // Dst with this window in front closes it through Qt, which ends the program.
    x11.setOwnWindowCloser([&window](velmorin::WindowHandle handle) {
        if (handle != static_cast<velmorin::WindowHandle>(window.winId()))
            return false;
        window.close();
        return true;
    });
    auto* splash = new velmorin::SplashWindow(&window);
    window.show();
    splash->show();
    splash->activateWindow();
    return app.exec();
}
