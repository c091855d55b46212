#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace velmorin {

class MainWindow;

// The program's icon in the desktop's tray (a StatusNotifierItem, or the X11 tray): its tooltip
// says what the run does, as the status bar does, and its menu opens the window, stops the run
// going and ends the program. Where the desktop has no tray, nothing is shown.
class TrayIcon final : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(MainWindow& window);
    ~TrayIcon() override;

    // Puts the icon in the desktop's tray, where it has one. Asking the desktop takes round trips
    // on the session bus (up to tens of milliseconds), so the program does it once its window is
    // up, not on the way to it.
    void show();
    // Whether the desktop shows the icon.
    bool shown() const;
    // What the tooltip says now: the run's state, or the program's name while nothing goes.
    QString toolTip() const;
    // ウィンドウを開く, 停止 and 終了.
    QMenu* menu() const { return m_menu; }
    // Brings the main window up, in front and with the keyboard, also from hidden or minimised.
    void openWindow();

private:
    void showState(const QString& state);

    MainWindow& m_window;
    QMenu* m_menu = nullptr;
    QAction* m_open = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_quit = nullptr;
    QString m_toolTip;
    // Made by show(): making it asks the desktop.
    QSystemTrayIcon* m_icon = nullptr;
};

}  // namespace velmorin
