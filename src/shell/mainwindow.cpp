#include "shell/mainwindow.h"

#include "shell/appearance.h"
#include "shell/checkwindow.h"
#include "shell/messageboxes.h"
#include "shell/recordingcontrol.h"
#include "shell/speedmenu.h"
#include "shell/storewindow.h"
#include "shell/taskfilemessages.h"
#include "shell/tasklistwindow.h"
#include "shell/twips.h"

#include <QApplication>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace velmorin {

namespace {

const QString kClearQuestion = QStringLiteral(u"作業内容を全て削除しますか");
const QString kOverwriteQuestion = QStringLiteral(u"ファイルは既に存在します\r\n上書きしますか？");
const QString kUtf8Notice = QStringLiteral(
    u"このファイルはUTF-8で書かれています\r\n"
    u"保存するときはShift_JIS（コードページ932）で保存します");
const QString kSaveQuestion =
    QStringLiteral(u"作業内容の変更が保存されていません\r\n保存しますか？");

// How often the store windows look for changes during a run: the screen's pace, not the
// engine's.
constexpr int kStoreRefreshMs = 50;

QString chooseWithDialog(QWidget* parent, MainWindow::FileDialogMode mode) {
    QFileDialog dialog(parent);
    // Qt's own dialog, so its texts are Japanese like the rest of the program.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("VelmoTask2 (*.vt2) "));
    // A name that does not exist yet may be entered in both modes; no extension is added.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode == MainWindow::FileDialogMode::Open ? QFileDialog::AcceptOpen
                                                                  : QFileDialog::AcceptSave);
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

}  // namespace

MainWindow::MainWindow(Desktop& desktop, Machine& machine, MessageBoxes& boxes, FileChooser chooser,
                       Parts parts, QWidget* parent)
    : QMainWindow(parent),
      m_boxes(boxes),
      m_chooser(chooser ? std::move(chooser) : FileChooser(chooseWithDialog)),
      m_parts(std::move(parts)),
      m_runs(new WindowRunHost(*this, *this, desktop, machine, boxes)) {
    setObjectName(QStringLiteral("Parent"));
    connect(m_runs, &WindowRunHost::phaseChanged, this, &MainWindow::runPhaseChanged);

    createActions();
    createMenus();
    createStatusBar();
    createPanels();
    watchForChanges();
    setCurrentPath(kUntitled, false);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &MainWindow::timerTick);
    m_timer->start(100);

    // Only a run changes the stores: the timer goes only while one does, so an idle program
    // sleeps.
    m_storeTimer = new QTimer(this);
    m_storeTimer->setInterval(kStoreRefreshMs);
    connect(m_storeTimer, &QTimer::timeout, this, &MainWindow::refreshStores);
}

MainWindow::~MainWindow() = default;

TaskListWindow& MainWindow::taskList() {
    return *m_taskList;
}

void MainWindow::createActions() {
    const auto action = [this](const char* name, const char16_t* caption, QKeySequence shortcut,
                               void (MainWindow::*slot)()) {
        auto* a = new QAction(QString::fromUtf16(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_new =
        action("L2_New", u"新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), &MainWindow::newFile);
    m_open = action("L2_Open", u"開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O),
                    &MainWindow::openFile);
    m_save =
        action("L2_Save", u"上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), &MainWindow::save);
    m_saveAs = action("L2_SaveAS", u"名前を付けて保存(&A)...", {}, &MainWindow::saveAs);
    m_exit = new QAction(QStringLiteral(u"Velmorin２の終了(&X)"), this);
    m_exit->setObjectName(QStringLiteral("L2_Exit"));
    connect(m_exit, &QAction::triggered, this, &MainWindow::quitProgram);
    m_showTaskList = action("L2_TaskList", u"作業ﾘｽﾄ(&L)", QKeySequence(Qt::CTRL | Qt::Key_L),
                            &MainWindow::showTaskList);
    m_showTool = action("L2_Tool", u"ﾂｰﾙﾎﾞｯｸｽ(&T)", QKeySequence(Qt::CTRL | Qt::Key_T),
                        &MainWindow::showToolbox);
    m_showVariables = action("L2_Variable", u"変数内容(&V)", QKeySequence(Qt::CTRL | Qt::Key_V),
                             &MainWindow::showVariables);
    m_showKeep = action("L2_Keep", u"変数保管庫(&K)", QKeySequence(Qt::CTRL | Qt::Key_K),
                        &MainWindow::showKeep);
    // The run's own entries are its host's; 開始 runs the task list.
    connect(m_runs->startAction(), &QAction::triggered, this, &MainWindow::run);
    m_check = action("L2_Check", u"検査(&C)", QKeySequence(Qt::Key_F7), &MainWindow::check);
    if (m_parts.recording)
        m_recording = new RecordingControl(*this, m_boxes, m_parts.recording->capture,
                                           m_parts.recording->unavailable);
}

void MainWindow::createMenus() {
    m_fileMenu = menuBar()->addMenu(QStringLiteral(u"ﾌｧｲﾙ(&F)"));
    m_fileMenu->setObjectName(QStringLiteral("L1_File"));
    m_fileMenu->addActions({m_new, m_open, m_save, m_saveAs});
    m_fileMenu->addSeparator()->setObjectName(QStringLiteral("FileSeparator1"));
    m_fileMenu->addAction(m_exit);

    QMenu* panelMenu = menuBar()->addMenu(QStringLiteral(u"ﾊﾟﾈﾙ(&P)"));
    panelMenu->setObjectName(QStringLiteral("L1_Panel"));
    panelMenu->addActions({m_showTaskList, m_showTool, m_showVariables, m_showKeep});

    m_startMenu = menuBar()->addMenu(QStringLiteral(u"実行(&S)"));
    m_startMenu->setObjectName(QStringLiteral("L1_Start"));
    m_startMenu->addAction(m_runs->startAction());
    m_startMenu->addActions(m_runs->controlActions());
    m_startMenu->addAction(m_check);
    m_speed = new SpeedMenu(*m_startMenu, this);
    if (m_recording) {
        m_startMenu->addSeparator();
        m_startMenu->addActions(m_recording->actions());
        // Where the session cannot be recorded, the entries' tooltips say why.
        m_startMenu->setToolTipsVisible(true);
    }
    // Qt leaves the menu bar in keyboard mode when a menu opened with the mouse is closed with
    // Esc: a letter typed next, by the user or by a run, would open a menu or choose an entry.
    for (QMenu* menu : {m_fileMenu, panelMenu, m_startMenu})
        connect(menu, &QMenu::aboutToHide, this,
                [this] { QTimer::singleShot(0, this, &MainWindow::leaveMenuKeyboardMode); });
}

void MainWindow::leaveMenuKeyboardMode() {
    if (QApplication::activePopupWidget() || !menuBar()->activeAction())
        return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menuBar(), &escape);
}

void MainWindow::createStatusBar() {
    // What the run is doing, where the user looks; empty while nothing runs. A recording's
    // countdown shows over it as a message.
    statusBar()->addWidget(m_runs->stateLabel());
    if (m_parts.desktop) {
        auto* desktop = new QLabel(m_parts.desktop->name);
        desktop->setObjectName(QStringLiteral("DesktopLabel"));
        desktop->setToolTip(m_parts.desktop->tooltip);
        statusBar()->addPermanentWidget(desktop);
    }
}

QMdiSubWindow* MainWindow::addPanel(QWidget* panel, QPoint position, panels::OnClose onClose,
                                    Qt::WindowFlags frame) {
    // Only the boxes asked for: the store and task list panels have none and stay as they are.
    QMdiSubWindow* sub =
        m_mdi->addSubWindow(panel, Qt::SubWindow | Qt::CustomizeWindowHint | frame);
    sub->setWindowTitle(panel->windowTitle());
    sub->setWindowIcon(panel->windowIcon());
    sub->adjustSize();
    sub->setFixedSize(sub->size());
    sub->move(position);
    panels::keep(sub, onClose);
    return sub;
}

void MainWindow::createPanels() {
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    // The work area starts at its own size under the menu bar and the frame stays sizable both
    // ways: no minimum, and scroll bars reach the panels a smaller frame cuts off (without them
    // the work area would be held at the size of its largest panel).
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resize(twips::size(13620, 8760) +
           QSize(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height()));

    m_taskList = new TaskListWindow(m_tasks);
    connect(m_taskList, &TaskListWindow::refused, this, [this] { m_boxes.beep(); });
    m_taskList->setWindowIcon(appearance::windowIcon());
    // A work area draws a title bar's icon only with a system menu; this one has no entries,
    // since the panel cannot be closed, minimised or sized.
    m_taskListPanel = addPanel(m_taskList, {0, 0}, panels::OnClose::Refuse,
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_taskListPanel->setSystemMenu(nullptr);
    m_taskListPanel->show();
}

void MainWindow::UpdateCaption() {
    setWindowTitle(appearance::kCaption + QStringLiteral(" - ") + m_currentPath);
}

void MainWindow::setCurrentPath(const QString& path, bool saveEnabled) {
    m_currentPath = path;
    m_save->setEnabled(saveEnabled);
    UpdateCaption();
}

bool MainWindow::confirmClear() {
    return m_tasks.count() == 0 || m_boxes.question(this, kClearQuestion);
}

void MainWindow::watchForChanges() {
    // Every edit reaches the list through its model, whoever makes it: the dialogs, the panel,
    // the timer's trimming.
    const auto changed = [this] { m_modified = Modified::Yes; };
    connect(&m_tasks, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&m_tasks, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&m_tasks, &QAbstractItemModel::rowsMoved, this, changed);
    connect(&m_tasks, &QAbstractItemModel::dataChanged, this, changed);
    connect(&m_tasks, &QAbstractItemModel::modelReset, this, changed);
}

void MainWindow::newFile() {
    if (running() || !confirmClear())
        return;
    m_tasks.clear();
    setCurrentPath(kUntitled, false);
    m_modified = Modified::No;
    clearFindings();
    dropRecoveryCopy();
}

void MainWindow::openFile() {
    if (running())
        return;
    const QString path = m_chooser(this, FileDialogMode::Open);
    if (path.isEmpty())
        return;
    openPath(path);
}

bool MainWindow::openPath(const QString& path) {
    if (running())
        return false;
    // Something that exists but is no task file (a FIFO, a name the program cannot hold) is
    // said as what it is, with the list as it was.
    const taskfilemessages::Lookup found = taskfilemessages::lookUp(path);
    if (found.kind == taskfilemessages::Lookup::Kind::Refused) {
        m_boxes.message(this, found.message);
        return false;
    }
    const bool exists = found.kind == taskfilemessages::Lookup::Kind::File;
    // Read before asking: a file that cannot be read or is too long for the list is refused
    // with the list, the path and the file as they were.
    const taskdisk::ReadResult read =
        exists ? taskfilemessages::read(path) : taskdisk::ReadResult{};
    if (const auto error = taskfilemessages::readError(path, read)) {
        m_boxes.message(this, *error);
        return false;
    }
    if (!confirmClear())
        return false;
    clearFindings();
    dropRecoveryCopy();
    if (!exists) {
        m_tasks.clear();
        setCurrentPath(kUntitled, false);
        m_modified = Modified::No;
        m_boxes.message(this, taskfilemessages::missing(path));
        return false;
    }
    setCurrentPath(path, true);
    m_tasks.setLines(read.lines);
    m_modified = Modified::No;
    if (read.encoding == taskcodec::Encoding::Utf8)
        m_boxes.message(this, kUtf8Notice);
    return true;
}

bool MainWindow::writeTo(const QString& path) {
    if (const auto error = taskfilemessages::write(path, m_tasks.lines())) {
        m_boxes.message(this, *error);
        return false;
    }
    m_modified = Modified::No;
    dropRecoveryCopy();
    return true;
}

void MainWindow::save() {
    if (running() || !m_save->isEnabled())
        return;
    writeTo(m_currentPath);
}

void MainWindow::saveAs() {
    if (running())
        return;
    saveUnderNewName();
}

bool MainWindow::saveUnderNewName() {
    const QString path = m_chooser(this, FileDialogMode::Save);
    if (path.isEmpty())
        return false;
    // Any file about to be replaced is asked about, hidden ones too: nothing is lost unasked.
    if (QFileInfo(path).isFile() && !m_boxes.question(this, kOverwriteQuestion))
        return false;
    // On failure nothing was saved under the new name, so the window keeps naming the old file.
    if (!writeTo(path))
        return false;
    setCurrentPath(path, true);
    return true;
}

void MainWindow::showPanel(QMdiSubWindow* panel) {
    // A panel minimised inside the work area comes back whole, not as its title bar.
    if (panel->isMinimized())
        panel->showNormal();
    // Placed beside the task list, a panel would open past the edge of a narrow window (a tile).
    const QSize room = m_mdi->viewport()->size() - panel->size();
    panel->move(std::clamp(panel->x(), 0, std::max(0, room.width())),
                std::clamp(panel->y(), 0, std::max(0, room.height())));
    panel->show();
    panel->raise();
    m_mdi->setActiveSubWindow(panel);
}

QMdiSubWindow* MainWindow::addToolPanel(QWidget* panel) {
    // At the right edge of the work area, beside the task list.
    QMdiSubWindow* sub = addPanel(panel, {}, panels::OnClose::Discard,
                                  Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                      Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    sub->move(std::max(m_taskListPanel->width(), m_mdi->width() - sub->width()), 0);
    return sub;
}

void MainWindow::showTaskList() {
    showPanel(m_taskListPanel);
}

void MainWindow::showToolbox() {
    if (running())
        return;
    if (m_showToolbox)
        m_showToolbox();
}

void MainWindow::showVariables() {
    if (!m_variablePanel) {
        m_variableWindow = new StoreWindow(QStringLiteral("Variable"), QStringLiteral(u"変数内容"),
                                           StoreModel::of(m_vars));
        m_variablePanel =
            addPanel(m_variableWindow, {m_taskListPanel->width(), 0}, panels::OnClose::Refuse);
    }
    showPanel(m_variablePanel);
}

void MainWindow::showKeep() {
    if (!m_keepPanel) {
        m_keepWindow = new StoreWindow(QStringLiteral("Keep"), QStringLiteral(u"変数保管庫"),
                                       StoreModel::of(m_keep));
        const int top = m_variablePanel ? m_variablePanel->height() : twips::toPixels(3600);
        m_keepPanel =
            addPanel(m_keepWindow, {m_taskListPanel->width(), top}, panels::OnClose::Refuse);
    }
    showPanel(m_keepPanel);
}

void MainWindow::check() {
    if (!m_checkPanel) {
        m_checkWindow = new CheckWindow(m_tasks);
        connect(m_checkWindow, &CheckWindow::lineChosen, this, [this](int line) {
            if (line >= m_tasks.count())
                return;
            showTaskList();
            m_taskList->setCurrentIndex(line);
            // The findings stay in front, so the next one is a key away.
            showPanel(m_checkPanel);
        });
        // Closing only hides it: the next check shows it again where the user left it. Unlike
        // the fixed panels, the user sizes it to read long findings. It opens beside the task
        // list, whose lines and buttons the user works with while reading it, in the room there
        // (at least its smallest size; scroll bars reach the rest).
        const int left = m_taskListPanel->geometry().right() + 1;
        m_checkPanel = addPanel(m_checkWindow, {left, twips::toPixels(4200)}, panels::OnClose::Hide,
                                Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
        m_checkPanel->setMinimumSize(twips::size(3000, 1500));
        m_checkPanel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QSize wanted = twips::size(9000, 3600);
        m_checkPanel->resize(std::clamp(m_mdi->viewport()->width() - left,
                                        m_checkPanel->minimumWidth(), wanted.width()),
                             wanted.height());
    }
    m_checkWindow->check();
    showPanel(m_checkPanel);
}

void MainWindow::clearFindings() {
    if (m_checkWindow)
        m_checkWindow->clear();
}

void MainWindow::refreshStores() {
    if (m_variableWindow)
        m_variableWindow->model().refresh();
    if (m_keepWindow)
        m_keepWindow->model().refresh();
}

void MainWindow::showRunningLine() {
    const int line = m_tasks.runningLine();
    if (m_taskList && line >= 0 && line < m_tasks.count() && m_taskList->currentIndex() != line) {
        m_taskList->setCurrentIndex(line);
        m_taskList->list()->scrollTo(m_tasks.index(line));
    }
}

void MainWindow::run() {
    RunOptions options;
    options.speed = m_speed->speed();
    m_runs->run(m_tasks, m_vars, m_keep, options);
}

void MainWindow::timerTick() {
    m_tasks.trim();
    if (running())
        showRunningLine();
    // No close deletes the panel; should anything else, a tick must not use it.
    if (m_taskList)
        m_taskList->showPosition();
    m_runs->showState();
}

void MainWindow::setEditingEnabled(bool enabled) {
    // During a run only the store windows change, at the screen's pace.
    if (enabled) {
        m_storeTimer->stop();
        refreshStores();
    } else {
        // Not the last run's rows: a list lays out every row it is told of, shown or not.
        refreshStores();
        m_storeTimer->start();
    }
    m_taskList->setEditingEnabled(enabled);
    m_fileMenu->setEnabled(enabled);
    m_showTool->setEnabled(enabled);
    m_check->setEnabled(enabled);
}

void MainWindow::closeCommandWindows() {
    if (m_closeCommandWindows)
        m_closeCommandWindows();
}

void MainWindow::showStoreWindows() {
    showVariables();
    showKeep();
}

bool MainWindow::mayClose() {
    if (m_modified == Modified::No)
        return true;
    switch (m_boxes.saveQuestion(this, kSaveQuestion)) {
        case MessageBoxes::SaveChoice::Save:
            return m_save->isEnabled() ? writeTo(m_currentPath) : saveUnderNewName();
        case MessageBoxes::SaveChoice::Discard:
            dropRecoveryCopy();
            return true;
        case MessageBoxes::SaveChoice::Cancel:
            break;
    }
    return false;
}

void MainWindow::quitProgram() {
    // The save question belongs to the list it asks about, which a hidden window does not show.
    if (m_modified == Modified::Yes && !isVisible()) {
        showNormal();
        raise();
        activateWindow();
    }
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Only the window system's close is spontaneous: the program's own (終了, Fin, Dst) is not.
    if (event->spontaneous() && !m_endingBySignal && m_stayOnClose && m_stayOnClose()) {
        event->ignore();
        return;
    }
    // During a run (the close box, Fin, or Dst on this window) the program ends at once, the
    // run with it. Otherwise a changed task list is not lost without a word.
    if (running()) {
        m_runs->endRun();
    } else if (!m_endingBySignal && !mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}

}  // namespace velmorin
