// velmorin2: the program. Its only options hand a request to the program already running:
// `velmorin2 --stop`, `--pause`, `--resume`. Otherwise a test drives it through its windows,
// like a person.

#include "dialogs/commandwindows.h"
#include "platform/log/logdesktop.h"
#include "platform/x11/stopkey.h"
#include "platform/x11/windowtype.h"
#include "platform/x11/x11desktop.h"
#include "shell/appearance.h"
#include "shell/endsignals.h"
#include "shell/instance.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/splashwindow.h"

#include <QApplication>

#include <cstdio>

namespace {

// Where a desktop without X (an offscreen session) sends the record of its actions: nowhere.
class Discard final : public velmorin::EventSink {
public:
    void record(const QString&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        if (const auto request =
                velmorin::instance::requestNamed(QString::fromLocal8Bit(argv[1]))) {
            QCoreApplication app(argc, argv);
            QString error;
            const int status = velmorin::instance::send(*request, error);
            if (status != 0)
                std::fprintf(stderr, "velmorin2: %s\n", error.toLocal8Bit().constData());
            return status;
        }
    }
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
    // Run control from outside: the stop key (X11), `velmorin2 --stop` and the rest, signals.
    velmorin::StopKey stopKey;
    stopKey.setOnPress([&window] { window.stopRun(); });
    window.setRunPhaseChanged([&](velmorin::MainWindow::RunPhase phase) {
        if (&desktop != &x11)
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
    window.show();
    splash->show();
    splash->activateWindow();
    return app.exec();
}
