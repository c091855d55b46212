#pragma once

// The toolbox and the command dialogs, driven as a user drives them: real key and mouse events on
// the controls, found by their object names, on the offscreen platform and a log desktop.

#include "editor.h"

#include "dialogs/commanddialog.h"
#include "dialogs/commandwindows.h"
#include "dialogs/toolbox.h"
#include "language/commands.h"
#include "language/linewriters.h"
#include "shell/twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace velmorin::testing {

// The editor with its command windows, shown, as the program wires them.
struct DialogEditor : Editor {
    dialogs::CommandWindows* windows = new dialogs::CommandWindows(window, boxes, desktop);
    int& beeps = boxes.beeps;

    DialogEditor() { window.show(); }
};

inline Opcode opcodeAt(int index) {
    return static_cast<Opcode>(index);
}

// Types text the way a keyboard would: one press and release per character. A character beyond
// ASCII (Japanese) arrives as a key event that carries only its text.
inline void type(QWidget* widget, const QString& keys) {
    for (QChar c : keys) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Picks an entry of a drop-down list as the user does: open the list, move to the entry, and
// take it with Enter.
inline void pick(QComboBox* combo, const QString& entry) {
    const int index = combo->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    view->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
}

inline void choose(QWidget* dialog, const QString& option) {
    auto* button = dialog->findChild<QAbstractButton*>(option);
    QVERIFY2(button, qPrintable(option));
    QVERIFY2(button->isEnabled(), qPrintable(option));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(button->isChecked(), qPrintable(option));
}

// Steps of a test row: "Text1=Abc" types, "Combo1=15" picks an entry, "OptionB_2" clicks.
inline void apply(QWidget* dialog, const QStringList& steps) {
    for (const QString& step : steps) {
        const qsizetype equals = step.indexOf(u'=');
        const QString name = equals < 0 ? step : step.left(equals);
        const QString value = equals < 0 ? QString() : step.mid(equals + 1);
        QWidget* control = dialog->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            type(edit, value);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            pick(combo, value);
        else
            choose(dialog, name);
        if (QTest::currentTestFailed())
            return;
    }
}

inline QLineEdit* field(QWidget* dialog, const QString& name) {
    return dialog->findChild<QLineEdit*>(name);
}

inline QString fieldText(QWidget* dialog, const QString& name) {
    QLineEdit* edit = field(dialog, name);
    return edit ? edit->text() : QStringLiteral("<no %1>").arg(name);
}

inline QString shownPreview(QWidget* dialog) {
    auto* preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("TextAdd"));
    return preview ? preview->toPlainText() : QStringLiteral("<no TextAdd>");
}

inline void clickButton(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Opens a field's context menu as the window system asks for it (after a right-button press or
// the menu key) and finds the entry of a standard edit command by the shortcut it shows.
inline QAction* contextMenuEntry(QWidget* edit, QKeySequence::StandardKey command) {
    const QPoint at = edit->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    const QString shortcut = QKeySequence(command).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(u'\t' + shortcut))
            return action;
    }
    return nullptr;
}

enum class MenuKeyOrder { RequestFirst, KeyFirst };

// The menu key as a window system delivers it: a context menu request from the keyboard beside
// the key's press, and the key going to the context menu once that is open.
inline void menuKeyAsTheWindowSystemSendsIt(QWidget* field, MenuKeyOrder order) {
    const auto request = [field] {
        const QPoint at = field->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &event);
    };
    if (order == MenuKeyOrder::RequestFirst)
        request();
    QTest::keyPress(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field,
                    Qt::Key_Menu);
    if (order == MenuKeyOrder::KeyFirst)
        request();
    QTest::keyRelease(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field,
                      Qt::Key_Menu);
}

inline void closeContextMenu() {
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}

inline QStringList listEntries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries.append(combo.itemText(i));
    return entries;
}

inline QString repeated(QChar c, int count) {
    return QString(count, c);
}

}  // namespace velmorin::testing
