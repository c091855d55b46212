// velmorin2: the program. Its command line names a task file to open, and whether to run it, or
// hands a request (--stop, --pause, --resume) to the program already running.

#include "app/guicommandline.h"
#include "dialogs/commandwindows.h"
#include "platform/session/desktopsession.h"
#include "platform/x11/stopkey.h"
#include "platform/x11/windowtype.h"
#include "platform/x11/x11capture.h"
#include "shell/appearance.h"
#include "shell/endsignals.h"
#include "shell/instance.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/recordingcontrol.h"
#include "shell/splashwindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <cstdio>

namespace {

// The request a command-line option hands to the program already running, if it is one.
std::optional<velmorin::instance::Request> instanceRequest(velmorin::GuiOptions::Action action) {
    switch (action) {
        case velmorin::GuiOptions::Action::Stop:
            return velmorin::instance::Request::Stop;
        case velmorin::GuiOptions::Action::Pause:
            return velmorin::instance::Request::Pause;
        case velmorin::GuiOptions::Action::Resume:
            return velmorin::instance::Request::Resume;
        case velmorin::GuiOptions::Action::Edit:
        case velmorin::GuiOptions::Action::Run:
            break;
    }
    return std::nullopt;
}

// Opens the task file the command line names, and runs it when asked, as the menus would.
void startWith(velmorin::MainWindow& window, const velmorin::GuiOptions& options) {
    if (options.file.isEmpty())
        return;
    if (!window.openPath(QFileInfo(options.file).absoluteFilePath()))
        return;
    if (options.action == velmorin::GuiOptions::Action::Run)
        window.run();
}

// The 実行 menu's recording: the whole desktop's input is readable on X11 only.
void addRecording(velmorin::MainWindow& window, velmorin::MessageBoxes& boxes,
                  velmorin::X11Capture& capture, bool records) {
    new velmorin::RecordingControl(
        window, boxes, records ? &capture : nullptr,
        records
            ? QString()
            : QStringLiteral(u"このセッションでは記録できません。Wayland には、デスクトップ全体の"
                             u"入力をプログラムに見せるプロトコルがありません。"));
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

    // A request for the program already running needs no windows of its own.
    if (const auto request = instanceRequest(parsed.options.action)) {
        QCoreApplication app(argc, argv);
        QString error;
        const int status = velmorin::instance::send(*request, error);
        if (status != 0)
            std::fprintf(stderr, "velmorin2: %s\n", error.toLocal8Bit().constData());
        return status;
    }

    QApplication app(argc, argv);
    velmorin::appearance::apply(app);

    // Dst with the program's own window in front closes it through Qt, which ends the program.
    // X11 names the window; a Wayland compositor names no window of ours to us, but ours is the
    // one in front exactly when the program has the focus.
    velmorin::MainWindow* mainWindow = nullptr;
    velmorin::Capabilities can;
    velmorin::DesktopHooks hooks;
    hooks.ownWindowCloser = [&mainWindow, &can](velmorin::WindowHandle handle) {
        const bool ours = can.sharesWindowIds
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
    can = session.choice.can;

    velmorin::QtMessageBoxes boxes;
    // Before the window, so it outlives the recording control that stops it.
    velmorin::X11Capture capture;
    velmorin::MainWindow window(desktop, boxes);
    addRecording(window, boxes, capture, can.records);
    mainWindow = &window;
    auto* desktopLabel = new QLabel(velmorin::desktopLabel(session.choice));
    desktopLabel->setObjectName(QStringLiteral("DesktopLabel"));
    desktopLabel->setToolTip(velmorin::desktopTooltip(session.choice));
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
    // Run control from outside: the stop key (X11), `velmorin2 --stop` and the rest, signals.
    velmorin::StopKey stopKey;
    stopKey.setOnPress([&window] { window.stopRun(); });
    window.setRunPhaseChanged([&](velmorin::MainWindow::RunPhase phase) {
        if (!can.globalStopKey)
            return;
        if (phase == velmorin::MainWindow::RunPhase::Ended) {
            stopKey.release();
            return;
        }
        for (const QString& problem : stopKey.grab())
            std::fprintf(stderr, "velmorin2: %s\n", problem.toLocal8Bit().constData());
    });
    velmorin::instance::Server instance;
    QObject::connect(&instance, &velmorin::instance::Server::requested, &window,
                     [&window](velmorin::instance::Request request) {
                         switch (request) {
                             case velmorin::instance::Request::Stop:
                                 window.stopRun();
                                 break;
                             case velmorin::instance::Request::Pause:
                                 window.pauseRun();
                                 break;
                             case velmorin::instance::Request::Resume:
                                 window.resumeRun();
                                 break;
                         }
                     });
    if (QString error; !instance.listen(error))
        std::fprintf(stderr, "velmorin2: --stop will not reach this program: %s\n",
                     error.toLocal8Bit().constData());
    velmorin::EndSignals endSignals;
    QObject::connect(&endSignals, &velmorin::EndSignals::received, &window,
                     &velmorin::MainWindow::endBySignal);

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
