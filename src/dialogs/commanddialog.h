#pragma once

#include "dialogs/declaration.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string_view>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmorin {

class Desktop;
class MessageBoxes;

namespace dialogs {

// What a dialog needs from the program around it.
struct DialogServices {
    MessageBoxes& boxes;
    Desktop& desktop;
    std::function<void(const QString&)> appendLine;  // to the end of the task list
    std::function<void()> beep;
};

// One command dialog, made from its declaration: the fields with their key filters, kind
// groups, lists and the preview; OK appends the preview to the task list and leaves the dialog
// open; Cancel, Esc and the close box discard it.
class CommandDialog final : public QDialog {
    Q_OBJECT

public:
    CommandDialog(const DialogDeclaration& declaration, DialogServices services, QWidget* owner);

    const DialogDeclaration& declaration() const { return m_declaration; }
    QString preview() const;
    // Composes the line from the controls into the preview (BuildTextAdd).
    void rebuild();

public Q_SLOTS:
    void ok();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the guard has already acted on the menu key now held, so that the context menu
    // request that goes with it does not act again.
    enum class MenuKey { Up, Guarded };

    struct TextControl {
        const TextField* field = nullptr;
        QLineEdit* edit = nullptr;
        QButtonGroup* kinds = nullptr;
        int kind = NameKind;
    };

    void createControls();
    void createTextField(int index, const TextField& field);
    void fitTexts(QPushButton* ok, QPushButton* cancel);
    void orderTabs();
    void chooseKind(int index, int kind);
    bool filterKey(TextControl& control, QKeyEvent* event);
    bool cutLength(TextControl& control);
    void clearClipboard();
    void showPointer();
    Fields fields() const;
    TextControl* controlOf(QObject* object);
    TextControl* textNamed(std::string_view name);
    QComboBox* listNamed(std::string_view name) const;

    const DialogDeclaration& m_declaration;
    DialogServices m_services;
    std::array<TextControl, 3> m_texts;
    std::array<QComboBox*, 3> m_lists{};
    QButtonGroup* m_optionPair = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    // The controls the dialog's hooks name (comparison rule, pointer display), where it has them.
    TextControl* m_comparedText = nullptr;
    QComboBox* m_comparisonSigns = nullptr;
    QLineEdit* m_pointerDisplay = nullptr;
    MenuKey m_menuKeyGuarded = MenuKey::Up;
};

}  // namespace dialogs
}  // namespace velmorin
