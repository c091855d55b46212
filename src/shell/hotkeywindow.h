#pragma once

#include "platform/bindings.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;

namespace velmorin {

class MainWindow;
class MessageBoxes;

// 実行 → ホットキー…: the key bindings, one row each (key, task file, speed). 追加 asks for the key
// by its press, then for the task file, and binds it at the speed chosen beside the buttons; 削除
// removes the chosen binding; 試す runs it now, as its key would. Every change is saved at once.
class HotkeyWindow final : public QDialog {
    Q_OBJECT

public:
    struct Hooks {
        // Runs a binding now, as its key would.
        std::function<void(const Binding&)> tryBinding;
        // What the desktop says against a key (another program holds it), or nothing.
        BindingList::DesktopCheck desktopCheck;
        // The task file to bind, empty when cancelled; the file dialog unless given.
        std::function<QString(QWidget* parent)> chooseFile;
        // The key to bind, nothing when cancelled; a box that takes the next key pressed unless
        // given.
        std::function<std::optional<keynames::KeyChord>(QWidget* parent)> pressKey;
    };

    HotkeyWindow(MainWindow& window, MessageBoxes& boxes, Hooks hooks);

    const BindingList& bindings() const { return m_bindings; }

    // Says NOTE above the list (where the desktop's keys cannot be bound from here: how to bind
    // them in the desktop's own settings); an empty note says nothing.
    void setNote(const QString& note);

public Q_SLOTS:
    void addBinding();
    void removeBinding();
    void tryBinding();

Q_SIGNALS:
    // The bindings changed and were saved: the keys are to be taken again.
    void bindingsChanged();

private:
    void reload();
    bool saveOrSay();
    qsizetype chosenRow() const;

    MessageBoxes& m_boxes;
    Hooks m_hooks;
    BindingList m_bindings;
    QTableWidget* m_table = nullptr;
    QComboBox* m_speed = nullptr;
    QLabel* m_note = nullptr;
};

}  // namespace velmorin
