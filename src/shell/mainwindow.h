#pragma once

#include "engine/runcontrol.h"
#include "engine/taskrunner.h"
#include "language/keepstore.h"
#include "language/variabletable.h"
#include "shell/guiuser.h"
#include "shell/panels.h"
#include "shell/tasklistmodel.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace velmorin {

namespace recovery {
struct Copy;
}

class CheckWindow;
class Desktop;
class MessageBoxes;
class StoreWindow;
class TaskListWindow;

// The main window: the menus, the four panels as child windows, task files, the run, and the
// 100 ms timer that bounds the task list and shows its position.
class MainWindow final : public QMainWindow, private RunHost {
    Q_OBJECT

public:
    enum class FileDialogMode { Open, Save };
    // Shows the file dialog and gives the chosen path, or an empty text when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, FileDialogMode mode)>;

    MainWindow(Desktop& desktop, Machine& machine, MessageBoxes& boxes, FileChooser chooser = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the list is called before it has a file.
    static inline const QString kUntitled = QStringLiteral(u"無題.vt2");

    const QString& CurrentPath() const { return m_currentPath; }
    TaskListModel& tasks() { return m_tasks; }
    TaskListWindow& taskList();
    VariableTable& variables() { return m_vars; }
    KeepStore& keep() { return m_keep; }
    bool running() const { return m_runner != nullptr; }
    // Where every stop, pause and step request for the program's runs arrives, from the menu,
    // the stop key, another process or a signal.
    RunControl& runControl() { return m_control; }
    // Whether the task list changed since it was last opened, saved or cleared by New.
    bool modified() const { return m_modified == Modified::Yes; }

    // The window's toolbox and command dialogs register here to be closed when a run starts.
    void setCloseCommandWindows(std::function<void()> close) {
        m_closeCommandWindows = std::move(close);
    }
    void setShowToolbox(std::function<void()> show) { m_showToolbox = std::move(show); }
    enum class RunPhase : quint8 { Started, Ended };
    // The 実行 menu, which the recording entries join.
    QMenu* runMenu() const { return m_startMenu; }
    // A recording is going: no run may start, and the status bar says so.
    void setRecording(bool recording);
    // The speed of the next run started here (RunOptions::speed).
    void setRunSpeed(double speed) { m_runSpeed = speed; }

    // Opens the task file at PATH as Open does once a file is chosen: the same reading, the same
    // messages. Whether the task list now holds the file.
    bool openPath(const QString& path);
    // Offers the newest recovery copy there is, if any: 復元する puts it in place, 破棄する deletes
    // it, and a question closed otherwise (Esc, the close box, a signal) leaves it for the next
    // start. Whether the list now holds it.
    bool offerRecovery();
    // Puts a recovered task list in place of the empty one, named as its file was, unsaved. The
    // copy stays on disk until the list has been saved, or the user throws the list away.
    void restoreList(const recovery::Copy& copy);

Q_SIGNALS:
    // A run starts (after its start question) or ends: the global stop key is held meanwhile.
    void runPhaseChanged(velmorin::MainWindow::RunPhase phase);

public:
    // The toolbox: a child window with a minimise and a close box, discarded when closed.
    QMdiSubWindow* addToolPanel(QWidget* panel);
    // Opens a child window and brings it to the front of the others.
    void showPanel(QMdiSubWindow* panel);

public Q_SLOTS:
    void newFile();
    void openFile();
    void save();
    void saveAs();
    void showTaskList();
    void showToolbox();
    void showVariables();
    void showKeep();
    void run();
    // Run control, from the menu, the stop key, the local socket; each does nothing when no
    // run is going.
    void stopRun();
    void pauseRun();
    void resumeRun();
    void togglePause();
    void stepRun();
    // The program is asked to end by a signal: a run lets go of what it holds first, no
    // question is asked, and a changed task list is kept as a recovery copy.
    void endBySignal();
    // Lists what the checker finds in the task list; choosing a finding selects its line.
    void check();
    void timerTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createStatusBar();
    void createPanels();
    void UpdateCaption();
    void setCurrentPath(const QString& path, bool saveEnabled);
    bool confirmClear();
    void watchForChanges();
    bool writeTo(const QString& path);
    // The list the copy restored is safe (saved) or was thrown away by the user: the copy goes.
    void dropRecoveryCopy();
    bool saveUnderNewName();
    bool mayClose();
    QMdiSubWindow* addPanel(QWidget* panel, QPoint position, panels::OnClose onClose,
                            Qt::WindowFlags frame = Qt::WindowTitleHint);
    void showRunningLine();
    void refreshStores();
    // Another task list starts: the findings of the last one go.
    void clearFindings();

    // What a run does to the window around it.
    void lockEditing() override;
    void closeCommandWindows() override;
    void showStoreWindows() override;
    void unlockEditing() override;
    void reportStopped() override;
    void showRunState();
    void leaveMenuKeyboardMode();
    bool runControlKey(const QKeyEvent& event) const;

    Desktop& m_desktop;
    Machine& m_machine;
    MessageBoxes& m_boxes;
    FileChooser m_chooser;
    GuiUser m_user;

    TaskListModel m_tasks;
    VariableTable m_vars;
    KeepStore m_keep;
    RunControl m_control;
    TaskRunner* m_runner = nullptr;
    bool m_recording = false;
    double m_runSpeed = 1;
    // The list is kept as a recovery copy already: closing asks nothing.
    bool m_endingBySignal = false;
    // The recovery copy the list was restored from, until the list is safe.
    QString m_recoveryCopy;

    QString m_currentPath;
    enum class Modified { No, Yes };
    Modified m_modified = Modified::No;
    QMdiArea* m_mdi = nullptr;
    QPointer<TaskListWindow> m_taskList;
    StoreWindow* m_variableWindow = nullptr;
    StoreWindow* m_keepWindow = nullptr;
    QMdiSubWindow* m_taskListPanel = nullptr;
    QMdiSubWindow* m_variablePanel = nullptr;
    QMdiSubWindow* m_keepPanel = nullptr;
    CheckWindow* m_checkWindow = nullptr;
    QMdiSubWindow* m_checkPanel = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_storeTimer = nullptr;
    QLabel* m_runState = nullptr;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_startMenu = nullptr;
    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_showTaskList = nullptr;
    QAction* m_showTool = nullptr;
    QAction* m_showVariables = nullptr;
    QAction* m_showKeep = nullptr;
    QAction* m_run = nullptr;
    QAction* m_check = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_step = nullptr;

    std::function<void()> m_closeCommandWindows;
    std::function<void()> m_showToolbox;
};

}  // namespace velmorin
