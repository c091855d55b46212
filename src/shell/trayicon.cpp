#include "shell/trayicon.h"

#include "shell/appearance.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>

namespace velmorin {

TrayIcon::TrayIcon(MainWindow& window) : QObject(&window), m_window(window) {
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    m_open = m_menu->addAction(QStringLiteral(u"ウィンドウを開く"), this, &TrayIcon::openWindow);
    m_open->setObjectName(QStringLiteral("TrayOpen"));
    m_stop = m_menu->addAction(QStringLiteral(u"停止"), &window.runs(), &WindowRunHost::stop);
    m_stop->setObjectName(QStringLiteral("TrayStop"));
    m_stop->setEnabled(window.running());
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QStringLiteral(u"終了"), &window, &MainWindow::quitProgram);
    m_quit->setObjectName(QStringLiteral("TrayQuit"));

    connect(&window.runs(), &WindowRunHost::stateChanged, this, &TrayIcon::showState);
    connect(&window.runs(), &WindowRunHost::phaseChanged, this,
            [this](RunPhase phase) { m_stop->setEnabled(phase == RunPhase::Started); });
    showState(window.runs().stateLabel()->text());
}

TrayIcon::~TrayIcon() {
    // The tray shows the menu on its own, so no widget owns it; the icon that shows it goes first.
    delete m_icon;
    delete m_menu;
}

void TrayIcon::show() {
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = new QSystemTrayIcon(appearance::windowIcon(), this);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setContextMenu(m_menu);
    m_icon->setToolTip(m_toolTip);
    // A click on the icon itself opens the window, as most trays' programs do.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    openWindow();
            });
    m_icon->show();
}

bool TrayIcon::shown() const {
    // Asked again: a tray that has gone since (its panel ended) can bring no window back.
    return m_icon && m_icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayIcon::toolTip() const {
    return m_toolTip;
}

void TrayIcon::openWindow() {
    // Hidden or minimised, it comes back as it was, maximised too.
    if (m_window.isMinimized())
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void TrayIcon::showState(const QString& state) {
    m_toolTip = state.isEmpty() ? appearance::kCaption : state;
    if (m_icon)
        m_icon->setToolTip(m_toolTip);
}

}  // namespace velmorin
