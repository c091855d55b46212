// velmorin2: the program. Its command line names a task file to open, and whether to run it.

#include "app/guicommandline.h"
#include "dialogs/commandwindows.h"
#include "platform/log/logdesktop.h"
#include "platform/x11/windowtype.h"
#include "platform/x11/x11desktop.h"
#include "shell/appearance.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/splashwindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Where a desktop without X (an offscreen session) sends the record of its actions: nowhere.
class Discard final : public velmorin::EventSink {
public:
    void record(const QString&) override {}
};

// Opens the task file the command line names, and runs it when asked, as the menus would.
void startWith(velmorin::MainWindow& window, const velmorin::GuiOptions& options) {
    if (options.file.isEmpty())
        return;
    if (!window.openPath(QFileInfo(options.file).absoluteFilePath()))
        return;
    if (options.action == velmorin::GuiOptions::Action::Run)
        window.run();
}

}  // namespace

int main(int argc, char** argv) {
    // Read before the application object exists, so --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const auto parsed = velmorin::parseGuiCommandLine(arguments);
    if (parsed.request != velmorin::commandline::Request::Proceed)
        return velmorin::commandline::answer(parsed.request, parsed.text, stdout, stderr);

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
    // The file opens once the splash has gone, so no message box hides behind it; queued, so a
    // run does not start inside the splash's own close.
    QObject::connect(splash, &QObject::destroyed, &window, [&window, options = parsed.options] {
        QMetaObject::invokeMethod(
            &window, [&window, options] { startWith(window, options); }, Qt::QueuedConnection);
    });
    window.show();
    splash->show();
    splash->activateWindow();
    return app.exec();
}
