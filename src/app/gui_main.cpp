// velmorin2: the program. Its command line names a task file to open, and whether to run it, or
// hands a request (--stop, --pause, --resume, --step) to every run going, a task file to a
// program (--start) or the end to every program (--quit); --background keeps it without a window.

#include "app/bindingscli.h"
#include "app/displaycheck.h"
#include "app/guicommandline.h"
#include "app/programhotkeys.h"
#include "app/runrequests.h"
#include "dialogs/commandwindows.h"
#include "platform/linux/notifications.h"
#include "platform/linux/runhandover.h"
#include "platform/linux/runregistry.h"
#include "platform/localmachine.h"
#include "platform/session/desktopsession.h"
#include "platform/wayland/displayprobe.h"
#include "platform/wayland/windowframes.h"
#include "platform/x11/displayprobe.h"
#include "platform/x11/windowtype.h"
#include "platform/x11/x11capture.h"
#include "shell/appearance.h"
#include "shell/background.h"
#include "shell/focussettle.h"
#include "shell/keyruns.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/splashwindow.h"
#include "shell/trayicon.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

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
        case velmorin::GuiOptions::Action::Start:
        case velmorin::GuiOptions::Action::Quit:
        case velmorin::GuiOptions::Action::Background:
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

// The parts of the main window that depend on the session: the recording (the whole desktop's
// input is readable on X11 only) and the desktop named in the status bar.
velmorin::MainWindow::Parts windowParts(const velmorin::BackendChoice& choice,
                                        velmorin::X11Capture& capture) {
    const bool records = choice.can.records;
    return {
        .recording =
            velmorin::MainWindow::Parts::Recording{
                .capture = records ? &capture : nullptr,
                .unavailable =
                    records
                        ? QString()
                        : QStringLiteral(u"このセッションでは記録できません。Wayland には、"
                                         u"デスクトップ全体の入力をプログラムに見せるプロトコルが"
                                         u"ありません。")},
        .desktop =
            velmorin::MainWindow::Parts::DesktopName{.name = velmorin::desktopLabel(choice),
                                                     .tooltip = velmorin::desktopTooltip(choice)},
    };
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

    if (parsed.options.bindings != velmorin::GuiOptions::Bindings::None)
        return velmorin::bindingsCommandLine(parsed.options, stdout, stderr);
    // A request for the runs going needs no windows of its own.
    if (const auto request = controlRequest(parsed.options.action))
        return velmorin::runregistry::deliverAndReport(*request, "velmorin2", stderr);
    if (parsed.options.action == velmorin::GuiOptions::Action::Start) {
        // With none running, this program itself is started in the background for the file.
        return velmorin::handover::start(
            QFile::encodeName(parsed.options.file).toStdString(), parsed.options.speed,
            QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget())
                .toStdString(),
            stderr);
    }
    if (parsed.options.action == velmorin::GuiOptions::Action::Quit)
        return velmorin::handover::quit(stderr);
    const bool background = parsed.options.action == velmorin::GuiOptions::Action::Background;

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
    velmorin::MainWindow window(desktop, machine, boxes, {}, windowParts(session.choice, capture));
    mainWindow = &window;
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
    // Run control from outside: `velmorin2 --stop` and the rest, the stop key (X11) for the
    // length of each run, signals. A signal ends the run and lets go of what it holds; the
    // window then keeps a changed list and ends. Whatever holds the window up after that, busy or
    // blocked, the process is gone within a second.
    velmorin::RunRequests requests(
        window.runControl(),
        {.program = "velmorin2",
         .unreachable = QStringLiteral(u"velmorin2 --stop はこのプログラムに届きません"),
         .onSignal = velmorin::ControlRequest::End,
         .exitWithin = std::chrono::milliseconds(900)});
    // `velmorin2 --quit`, as ﾌｧｲﾙ → 終了.
    requests.setOnQuit([&window] { window.quitProgram(); });
    requests.listen(can, [&window](int) { window.endBySignal(); });
    QObject::connect(&window, &velmorin::MainWindow::runPhaseChanged, &window,
                     [&requests](velmorin::RunPhase phase) {
                         if (phase == velmorin::RunPhase::Started)
                             requests.grabStopKey();
                         else
                             requests.releaseStopKey();
                     });
    // Keys that run task files, with the main window shown or not.
    velmorin::DesktopNotifications notifications;
    velmorin::KeyRuns keyRuns(window.runs(), boxes, notifications);
    velmorin::ProgramHotkeys hotkeys(window, boxes, keyRuns, notifications,
                                     velmorin::openSessionKeys(QGuiApplication::platformName()));
    // A task file handed over by `velmorin2 --start` (a desktop's key binding) runs as a key's.
    requests.setOnStart([&keyRuns](const QString& path, double speed) {
        switch (keyRuns.start(path, speed)) {
            case velmorin::KeyRunStart::Started:
                return velmorin::StartAnswer::Started;
            case velmorin::KeyRunStart::Busy:
                return velmorin::StartAnswer::Busy;
            case velmorin::KeyRunStart::Unreadable:
                break;
        }
        return velmorin::StartAnswer::Unreadable;
    });

    // The tray icon, where the desktop has a tray; a program with key bindings then stays in the
    // background when its window is closed. A window started hidden opens from the tray.
    auto* tray = new velmorin::TrayIcon(window);
    new velmorin::Background(window, boxes, {.trayShown = [tray] { return tray->shown(); }});

    if (background) {
        // No window and no splash: the tray icon only, where there is a tray. The program ends
        // by --quit, the tray's 終了 or a signal.
        tray->show();
    } else {
        auto* splash = new velmorin::SplashWindow(&window);
        // Asking the desktop for its tray takes tens of milliseconds: not on the way to the
        // window.
        QObject::connect(splash, &QObject::destroyed, tray, &velmorin::TrayIcon::show);
        // The file opens once the splash has gone, so no message box hides behind it; queued, so
        // a run does not start inside the splash's own close.
        QObject::connect(splash, &QObject::destroyed, &window, [&window, options = parsed.options] {
            QMetaObject::invokeMethod(
                &window,
                [&window, options] {
                    // A signal that closed the question ends the program.
                    if (!window.offerRecovery() && velmorin::RunRequests::signalled() == 0)
                        startWith(window, options);
                },
                Qt::QueuedConnection);
        });
        window.show();
        splash->show();
        splash->activateWindow();
    }
    if (framesByCompositor)
        qunsetenv(kNoClientFrames);
    const int status = app.exec();
    // As a shell reports a program a signal ended, as velmorin2-run does: a script can tell a
    // kill from a close.
    const int signal = velmorin::RunRequests::signalled();
    return signal != 0 ? 128 + signal : status;
}
