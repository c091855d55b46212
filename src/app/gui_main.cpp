// velmorin2: the program. Its command line names a task file to open, and whether to run it, or
// hands a request (--stop, --pause, --resume, --step) to every run going.

#include "app/displaycheck.h"
#include "app/guicommandline.h"
#include "dialogs/commandwindows.h"
#include "platform/linux/endsignals.h"
#include "platform/linux/runlistener.h"
#include "platform/linux/runregistry.h"
#include "platform/localmachine.h"
#include "platform/session/desktopsession.h"
#include "platform/wayland/displayprobe.h"
#include "platform/wayland/windowframes.h"
#include "platform/x11/displayprobe.h"
#include "platform/x11/stopkey.h"
#include "platform/x11/windowtype.h"
#include "platform/x11/x11capture.h"
#include "shell/appearance.h"
#include "shell/focussettle.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/recordingcontrol.h"
#include "shell/splashwindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <chrono>
#include <cstdio>
#include <thread>

#include <fontconfig/fontconfig.h>

namespace {

// The request a command-line option hands to the runs going, if it is one.
std::optional<velmorin::ControlRequest> controlRequest(velmorin::GuiOptions::Action action) {
    switch (action) {
        case velmorin::GuiOptions::Action::Stop:
            return velmorin::ControlRequest::Stop;
        case velmorin::GuiOptions::Action::Pause:
            return velmorin::ControlRequest::Pause;
        case velmorin::GuiOptions::Action::Resume:
            return velmorin::ControlRequest::Resume;
        case velmorin::GuiOptions::Action::Step:
            return velmorin::ControlRequest::Step;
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

    // A request for the runs going needs no windows of its own.
    if (const auto request = controlRequest(parsed.options.action))
        return velmorin::runregistry::deliverAndReport(*request, "velmorin2", stderr);

    // Without a display it can reach, the toolkit would abort with a core dump and English words.
    const std::vector<velmorin::DisplayTry> displays = velmorin::displaysToTry(
        arguments, [](const char* name) { return qEnvironmentVariable(name); });
    const auto reachable = [](const velmorin::DisplayTry& display) {
        return display.kind == velmorin::DisplayTry::Kind::X11
                   ? velmorin::x11::displayAnswers(QFile::encodeName(display.name))
                   : velmorin::wayland::compositorAnswers();
    };
    if (velmorin::noneReachable(displays, reachable)) {
        std::fprintf(stderr, "velmorin2: %s\n",
                     velmorin::unreachableMessage(displays).toLocal8Bit().constData());
        return 1;
    }

    // The menu bar stays in the window, as the program has always shown it; asking the session
    // bus for a global menu would also start a bus on X11, where nothing else needs one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Before the first font is found, fontconfig reads its whole configuration: over a quarter
    // of the start's instructions, which the toolkit would spend only once it has connected to
    // the display. It is read meanwhile, on another core; the toolkit then finds it loaded.
    std::thread fontConfiguration([] { FcInit(); });
    QApplication app(argc, argv);
    velmorin::trackFocusChanges();
    // Qt on Wayland loads the whole OpenGL stack at the first window only to learn whether it
    // could draw window frames itself: tens of megabytes and a quarter of a start. Where the
    // compositor draws them, Qt is told it need not; the setting is read once, at the first
    // window, and then taken out of the environment again, so nothing a run starts inherits it.
    const char* const kNoClientFrames = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
    const bool framesByCompositor =
        QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) &&
        !qEnvironmentVariableIsSet(kNoClientFrames) &&
        velmorin::wayland::compositorDrawsWindowFrames();
    if (framesByCompositor)
        qputenv(kNoClientFrames, "1");

    // Dst with the program's own window in front closes it through Qt, which ends the program.
    // X11 names the window; a Wayland compositor names no window of ours to us, but ours is the
    // one in front exactly when the program has the focus.
    velmorin::MainWindow* mainWindow = nullptr;
    velmorin::Capabilities can;
    velmorin::DesktopHooks hooks;
    hooks.ownWindowCloser = [&mainWindow, &can](velmorin::WindowHandle handle) {
        // The desktop is made before the window it may be asked to close.
        if (!mainWindow)
            return false;
        const bool ours = can.sharesWindowIds
                              ? handle == static_cast<velmorin::WindowHandle>(mainWindow->winId())
                              : mainWindow->isActiveWindow();
        if (!ours)
            return false;
        mainWindow->close();
        return true;
    };
    // The desktop's question about remote input belongs to the main window. Qt 6.4 exports no
    // Wayland surface handle (xdg-foreign), so only an X window is named.
    hooks.parentWindow = [&mainWindow] {
        if (!mainWindow || QGuiApplication::platformName() != QStringLiteral("xcb"))
            return QString();
        return QStringLiteral("x11:%1").arg(mainWindow->winId(), 0, 16);
    };
    // The run's clicks and Cls need the keyboard back from the desktop's question first.
    hooks.afterQuestion = [&mainWindow] { velmorin::waitForFocusToSettle(mainWindow); };
    velmorin::DesktopSession session = velmorin::openDesktop(
        velmorin::DesktopRequest::Auto, QGuiApplication::platformName(), hooks);
    velmorin::Desktop& desktop = *session.desktop;
    can = session.choice.can;
    // The desktop's own connection was made meanwhile; nothing before this looks a font up.
    fontConfiguration.join();
    velmorin::appearance::apply(app);

    velmorin::QtMessageBoxes boxes;
    // Before the window, so it outlives the recording control that stops it.
    velmorin::X11Capture capture;
    velmorin::LocalMachine machine;
    velmorin::MainWindow window(desktop, machine, boxes);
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
    velmorin::RunControl& control = window.runControl();
    velmorin::StopKey stopKey;
    // The key's press arrives while the keyboard is frozen for it: what the run holds is let go
    // of now, so the releases reach the window in front before the key's own release is taken.
    stopKey.setOnPress([&control, &desktop] {
        control.request(velmorin::ControlRequest::Stop);
        desktop.releaseAll();
    });
    QObject::connect(&window, &velmorin::MainWindow::runPhaseChanged, &window,
                     [&](velmorin::MainWindow::RunPhase phase) {
                         if (!can.globalStopKey)
                             return;
                         if (phase == velmorin::MainWindow::RunPhase::Ended) {
                             stopKey.release();
                             return;
                         }
                         for (const QString& problem : stopKey.grab())
                             std::fprintf(stderr, "velmorin2: %s\n",
                                          problem.toLocal8Bit().constData());
                     });
    velmorin::RunListener registry(
        [&control](velmorin::ControlRequest request) { return control.request(request); });
    if (QString error; !registry.listen(error))
        std::fprintf(stderr, "velmorin2: velmorin2 --stop はこのプログラムに届きません: %s\n",
                     error.toLocal8Bit().constData());
    // The handler itself stops the run; the window then lets go, keeps a changed list and ends.
    // Whatever holds the window up after that, busy or blocked, the process is gone within a
    // second.
    const velmorin::EndSignals endSignals(
        control.endFlag(), [&window](int) { window.endBySignal(); },
        std::chrono::milliseconds(900));

    auto* splash = new velmorin::SplashWindow(&window);
    // The file opens once the splash has gone, so no message box hides behind it; queued, so a
    // run does not start inside the splash's own close.
    QObject::connect(splash, &QObject::destroyed, &window, [&window, options = parsed.options] {
        QMetaObject::invokeMethod(
            &window,
            [&window, options] {
                // A signal that closed the question ends the program.
                if (!window.offerRecovery() && velmorin::EndSignals::first() == 0)
                    startWith(window, options);
            },
            Qt::QueuedConnection);
    });
    window.show();
    if (framesByCompositor)
        qunsetenv(kNoClientFrames);
    splash->show();
    splash->activateWindow();
    const int status = app.exec();
    // As a shell reports a program a signal ended, as velmorin2-run does: a script can tell a
    // kill from a close.
    return velmorin::EndSignals::first() != 0 ? 128 + velmorin::EndSignals::first() : status;
}
