#pragma once

#include "doubles/fakemessageboxes.h"

#include "platform/eventsink.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "shell/mainwindow.h"
#include "shell/tasklistmodel.h"
#include "shell/tasklistwindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>

// The main window as the program builds it, with what its widget tests share.
namespace velmorin::testing {

inline const QString kCaptionPrefix = QStringLiteral(u"Velmorin２ - ");
inline const QString kUntitled = QStringLiteral(u"無題.vt2");
inline const QString kClearQuestion = QStringLiteral(u"作業内容を全て削除しますか");
inline const QString kOverwriteQuestion =
    QStringLiteral(u"ファイルは既に存在します\r\n上書きしますか？");
inline const QString kMissingFile = QStringLiteral(u"ファイルが存在しません");
inline const QString kStartQuestion = QStringLiteral(u"作業を開始しますか");
inline const QString kFinished = QStringLiteral(u"終了しました");
inline const QString kJumpMissing = QStringLiteral(u"ジャンプ先が見つかりません");
// A line that stops the run in a message box, so a test can look at the windows meanwhile.
inline const QString kJumpNowhere = QStringLiteral(u"Jmp：次はラベル [ nowhere ] から処理を続ける");

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<cannot open>");
    return file.readAll();
}

[[nodiscard]] inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QStringList numberedLines(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(i));
    return lines;
}

// The editor as the program builds it, on a log desktop, with a file dialog that returns the
// paths a test prepared (cancelled once they run out) and message boxes that answer as told.
struct Editor {
    Editor() = default;
    // With the parts the program gives the window for its session.
    explicit Editor(MainWindow::Parts sessionParts) : parts(std::move(sessionParts)) {}

    EventList events;
    LogDesktop desktop{events};
    LogMachine machine{events};
    FakeMessageBoxes boxes;
    QStringList chosenPaths;
    int fileDialogs = 0;
    MainWindow::Parts parts;
    MainWindow window{desktop, machine, boxes,
                      [this](QWidget*, MainWindow::FileDialogMode) {
                          ++fileDialogs;
                          return chosenPaths.isEmpty() ? QString() : chosenPaths.takeFirst();
                      },
                      parts};

    template <typename T>
    T* find(const QString& name) {
        return window.findChild<T*>(name);
    }
    // A control of the task list panel; the command dialogs use the same names for their own.
    template <typename T>
    T* taskListControl(const QString& name) {
        return find<QWidget>(QStringLiteral("TaskList"))->findChild<T*>(name);
    }
    QAction* action(const QString& name) { return find<QAction>(name); }
    QMenu* menu(const QString& name) { return find<QMenu>(name); }
    bool shown(const QString& panel) {
        const QWidget* widget = find<QWidget>(panel);
        return widget && widget->isVisible();
    }
    QListView* listOf(const QString& panel) {
        QWidget* widget = find<QWidget>(panel);
        return widget ? widget->findChild<QListView*>(QStringLiteral("List1")) : nullptr;
    }
    QString caption() const { return window.windowTitle(); }
    QString position() { return taskListControl<QLineEdit>(QStringLiteral("Text1"))->text(); }
    bool saveEnabled() { return action(QStringLiteral("L2_Save"))->isEnabled(); }
    QStringList lines() { return window.tasks().lines(); }
    int current() { return window.taskList().currentIndex(); }

    void saveAs(const QString& path) {
        chosenPaths = {path};
        action(QStringLiteral("L2_SaveAS"))->trigger();
    }
    void open(const QString& path) {
        chosenPaths = {path};
        action(QStringLiteral("L2_Open"))->trigger();
    }

    // Of the controls a run locks and those it must leave usable, the ones now disabled.
    QStringList disabledControls() {
        QStringList names;
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
            if (!taskListControl<QPushButton>(QString::fromLatin1(name))->isEnabled())
                names.append(QString::fromLatin1(name));
        }
        for (const char* name : {"L1_File", "L1_Panel", "L1_Start"}) {
            if (!menu(QString::fromLatin1(name))->menuAction()->isEnabled())
                names.append(QString::fromLatin1(name));
        }
        for (const char* name :
             {"L2_TaskList", "L2_Tool", "L2_Variable", "L2_Keep", "L2_Run", "L2_Check"}) {
            if (!action(QString::fromLatin1(name))->isEnabled())
                names.append(QString::fromLatin1(name));
        }
        return names;
    }
};

}  // namespace velmorin::testing
