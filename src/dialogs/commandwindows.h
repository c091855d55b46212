#pragma once

#include "dialogs/commanddialog.h"
#include "language/commands.h"

#include <QObject>
#include <QPointer>

#include <array>

class QMdiSubWindow;

namespace velmorin {

class MainWindow;

namespace dialogs {

class Toolbox;

// The toolbox and the 29 dialogs of one main window: each exists at most once, opens or comes to
// the front on demand, and all close together when a run starts.
class CommandWindows final : public QObject {
    Q_OBJECT

public:
    CommandWindows(MainWindow& window, MessageBoxes& boxes, Desktop& desktop);

    void showToolbox();
    CommandDialog* openDialog(Opcode opcode);
    void closeAll();

    Toolbox* toolbox() const;
    CommandDialog* dialog(Opcode opcode) const {
        return m_dialogs[static_cast<std::size_t>(opcode)];
    }

    // Runs on each dialog before it is first shown: what the window system needs to keep it
    // with the main window.
    void setPrepareDialog(std::function<void(QWidget&)> prepare) {
        m_prepareDialog = std::move(prepare);
    }

private:
    MainWindow& m_window;
    MessageBoxes& m_boxes;
    Desktop& m_desktop;
    std::function<void(QWidget&)> m_prepareDialog;
    QPointer<QMdiSubWindow> m_toolbox;
    std::array<QPointer<CommandDialog>, kCommandCount> m_dialogs;
};

}  // namespace dialogs
}  // namespace velmorin
