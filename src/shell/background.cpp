#include "shell/background.h"

#include "platform/bindings.h"
#include "platform/settingsfile.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"

#include <QApplication>

namespace velmorin {

namespace {

// Set once the box has been shown, so that it is shown once per user, not once per start.
const QString kToldSetting = QStringLiteral("background/told");

}  // namespace

Background::Background(MainWindow& window, MessageBoxes& boxes, Facts facts)
    : QObject(&window), m_window(window), m_boxes(boxes), m_facts(std::move(facts)) {
    // The program may have no window shown while a run's boxes come and go; it ends only when it
    // is told to (the main window's close ends it explicitly).
    QApplication::setQuitOnLastWindowClosed(false);
    m_window.setStayOnClose([this] { return windowClosed(); });
}

bool Background::windowClosed() {
    if (!m_facts.trayShown || !m_facts.trayShown() || !m_facts.hasBindings())
        return false;
    QSettings settings = programSettings();
    if (!settings.value(kToldSetting).toBool()) {
        // Over the window still shown, so the user sees what it is about.
        m_boxes.message(&m_window, kStaysNotice);
        settings.setValue(kToldSetting, true);
    }
    m_window.hide();
    return true;
}

bool Background::settingsHaveBindings() {
    QSettings settings = programSettings();
    return !BindingList::load(settings).entries().isEmpty();
}

}  // namespace velmorin
