#pragma once

#include "language/keepstore.h"
#include "language/variabletable.h"
#include "shell/panels.h"
#include "shell/runhost.h"
#include "shell/tasklistmodel.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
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
class InputCapture;
class MessageBoxes;
class RecordingControl;
class SpeedMenu;
class StoreWindow;
class TaskListWindow;

// The main window: the menus, the four panels as child windows, task files, the run's host, and
// the 100 ms timer that bounds the task list and shows its position.
class MainWindow final : public QMainWindow, private RunEditor {
    Q_OBJECT

public:
    enum class FileDialogMode { Open, Save };
    // Shows the file dialog and gives the chosen path, or an empty text when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, FileDialogMode mode)>;

    // The parts of the window that depend on the session it runs in. Without them (a test's
    // window) it has no recording entries and names no desktop.
    struct Parts {
        struct Recording {
            // What records the whole desktop's input; null where the session cannot be recorded,
            // and `unavailable` then says why.
            InputCapture* capture = nullptr;
            QString unavailable;
        };
        std::optional<Recording> recording;
        // The desktop the program drives, named at the right of the status bar, with what to
        // know about it (how to stop a run there) as its tooltip.
        struct DesktopName {
            QString name;
            QString tooltip;
        };
        std::optional<DesktopName> desktop;
    };

    MainWindow(Desktop& desktop, Machine& machine, MessageBoxes& boxes, FileChooser chooser = {},
               Parts parts = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the list is called before it has a file.
    static inline const QString kUntitled = QStringLiteral(u"無題.vt2");

    const QString& CurrentPath() const { return m_currentPath; }
    TaskListModel& tasks() { return m_tasks; }
    TaskListWindow& taskList();
    VariableTable& variables() { return m_vars; }
    KeepStore& keep() { return m_keep; }
    bool running() const { return m_runs->running(); }
    // The 実行 menu, which the speed entries join.
    QMenu* runMenu() const { return m_startMenu; }
    // The program's runs: their control, entries and state.
    WindowRunHost& runs() { return *m_runs; }
    RunControl& runControl() { return m_runs->control(); }
    // The 実行 menu's recording, when the window has one.
    RecordingControl* recording() const { return m_recording; }
    // Whether the task list changed since it was last opened, saved or cleared by New.
    bool modified() const { return m_modified == Modified::Yes; }

    // The window's toolbox and command dialogs register here to be closed when a run starts.
    void setCloseCommandWindows(std::function<void()> close) {
        m_closeCommandWindows = std::move(close);
    }
    void setShowToolbox(std::function<void()> show) { m_showToolbox = std::move(show); }
    // A recording is going: no run may start, and the status bar says so.
    void setRecording(bool recording) { m_runs->setRecording(recording); }
    // 実行 → 速度: how fast the next run started here waits.
    SpeedMenu& speedMenu() { return *m_speed; }
    // What the user's own closing of the window (its close box, Alt+F4) does instead of ending
    // the program: STAY hides the window and answers true when the program goes on without it.
    // Closing by the program itself (ﾌｧｲﾙ → 終了, Fin, Dst) always ends it.
    void setStayOnClose(std::function<bool()> stay) { m_stayOnClose = std::move(stay); }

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
    void runPhaseChanged(velmorin::RunPhase phase);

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
    // Runs the task list on the window's stores.
    void run();
    // The program is asked to end by a signal, whose request has reached the run: no question
    // is asked, and a changed task list is kept as a recovery copy.
    void endBySignal();
    // Ends the program as ﾌｧｲﾙ → 終了 does, also while the window is hidden: a changed task list
    // is asked about first (with the window shown), and the program goes on when the user cancels.
    void quitProgram();
    // Lists what the checker finds in the task list; choosing a finding selects its line.
    void check();
    void timerTick();

protected:
    void closeEvent(QCloseEvent* event) override;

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
    // Another task list starts: the findings of the last one go.
    void clearFindings();
    void leaveMenuKeyboardMode();

    // What a run does to the editor around it.
    void setEditingEnabled(bool enabled) override;
    void closeCommandWindows() override;
    void showStoreWindows() override;
    void showRunningLine() override;
    void refreshStores() override;

    MessageBoxes& m_boxes;
    FileChooser m_chooser;
    const Parts m_parts;

    TaskListModel m_tasks;
    VariableTable m_vars;
    KeepStore m_keep;
    WindowRunHost* m_runs = nullptr;
    RecordingControl* m_recording = nullptr;
    SpeedMenu* m_speed = nullptr;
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
    QAction* m_check = nullptr;

    std::function<bool()> m_stayOnClose;
    std::function<void()> m_closeCommandWindows;
    std::function<void()> m_showToolbox;
};

}  // namespace velmorin
