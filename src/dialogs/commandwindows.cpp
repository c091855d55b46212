/*
 * Owns the toolbox panel and one dialog per opcode for a main window, and gives the window two
 * callbacks so its own actions can show the toolbox or close everything. showToolbox builds the
 * Toolbox once, routes its chosen index to openDialog, then shows the panel. openDialog builds a
 * dialog only when its slot is empty: the services append to the window's task list and beep
 * through the message boxes, and the prepare hook runs once. Slots are QPointers, which become
 * null when their object is destroyed, so a later request builds the dialog or panel again.
 */
#include "dialogs/commandwindows.h"

#include "dialogs/toolbox.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"

#include <QMdiSubWindow>

namespace velmorin::dialogs {

CommandWindows::CommandWindows(MainWindow& window, MessageBoxes& boxes, Desktop& desktop)
    : QObject(&window), m_window(window), m_boxes(boxes), m_desktop(desktop) {
    window.setShowToolbox([this] { showToolbox(); });
    window.setCloseCommandWindows([this] { closeAll(); });
}

Toolbox* CommandWindows::toolbox() const {
    // m_toolbox is the sub-window and the Toolbox is its inner widget; a destroyed panel, or a
    // widget of another type, gives nullptr.
    return m_toolbox ? qobject_cast<Toolbox*>(m_toolbox->widget()) : nullptr;
}

void CommandWindows::showToolbox() {
    if (!m_toolbox) {
        auto* toolbox = new Toolbox;
        connect(toolbox, &Toolbox::commandChosen, this,
                [this](int index) { openDialog(static_cast<Opcode>(index)); });
        m_toolbox = m_window.addToolPanel(toolbox);
    }
    m_window.showPanel(m_toolbox);
}

CommandDialog* CommandWindows::openDialog(Opcode opcode) {
    // A reference into m_dialogs, so the assignment below stores the new dialog in the array
    // itself.
    QPointer<CommandDialog>& slot = m_dialogs[static_cast<std::size_t>(opcode)];
    if (!slot) {
        DialogServices services{m_boxes, m_desktop,
                                [this](const QString& line) { m_window.tasks().append(line); },
                                [this] { m_boxes.beep(); }};
        slot = new CommandDialog(declaration(opcode), std::move(services), &m_window);
        // The hook runs only for a newly built dialog; an existing one that is opened again is not
        // prepared a second time.
        if (m_prepareDialog)
            m_prepareDialog(*slot);
    }
    // Show, raise and activate in turn, so a dialog that is already open but hidden behind other
    // windows comes to the front and takes focus.
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

void CommandWindows::closeAll() {
    if (m_toolbox)
        m_toolbox->close();
    for (QPointer<CommandDialog>& dialog : m_dialogs) {
        if (dialog)
            dialog->close();
    }
}

}  // namespace velmorin::dialogs
