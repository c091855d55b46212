#include "shell/messageboxes.h"

#include "shell/appearance.h"
#include "shell/focussettle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace velmorin {

namespace {

// A short text makes a narrow box whose title bar cuts the caption; keep room for it.
void keepCaptionVisible(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = box.fontMetrics().horizontalAdvance(appearance::kCaption) * 2 + 120;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

// Every box of the program is prepared here: a title bar with a close box only, no pictures on
// the buttons, which a Japanese desktop never shows whatever the style offers, and what the
// window system needs told.
void QtMessageBoxes::prepare(QDialog& box) {
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
        button->setIcon(QIcon());
    if (m_prepareWindow)
        m_prepareWindow(box);
}

int QtMessageBoxes::showBox(QMessageBox& box) {
    // Texts hold paths and what task lines say: "<h1>" in a folder's name is no heading.
    box.setTextFormat(Qt::PlainText);
    keepCaptionVisible(box);
    prepare(box);
    // Boxes nest (one opened from an event handled while another waits): keep the outer one.
    const QPointer<QMessageBox> outer = m_open;
    m_open = &box;
    // A stop that comes while the box waits for the focus closes it before it shows.
    constexpr int kNotClosed = -1;
    box.setResult(kNotClosed);
    waitForActivationAfterClose();
    const int result = box.result() == kNotClosed ? box.exec() : box.result();
    noteOwnWindowClosed();
    m_open = outer;
    return result;
}

void QtMessageBoxes::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, appearance::kCaption, text, QMessageBox::Ok, parent);
    showBox(box);
}

bool QtMessageBoxes::question(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, appearance::kCaption, text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return showBox(box) == QMessageBox::Ok;
}

MessageBoxes::SaveChoice QtMessageBoxes::saveQuestion(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, appearance::kCaption, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral(u"保存する(&S)"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral(u"保存しない(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral(u"キャンセル(&C)"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    showBox(box);
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

MessageBoxes::Choice QtMessageBoxes::choose(QWidget* parent, const QString& text,
                                            const QString& first, const QString& second) {
    QMessageBox box(QMessageBox::NoIcon, appearance::kCaption, text, QMessageBox::NoButton, parent);
    QPushButton* firstButton = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* secondButton = box.addButton(second, QMessageBox::DestructiveRole);
    // A message box closes by Esc or its close box only through an escape button: this one,
    // never shown, stands for neither answer.
    QPushButton* neither = box.addButton(QString(), QMessageBox::RejectRole);
    neither->hide();
    box.setDefaultButton(firstButton);
    box.setEscapeButton(neither);
    showBox(box);
    if (box.clickedButton() == firstButton)
        return Choice::First;
    if (box.clickedButton() == secondButton)
        return Choice::Second;
    return Choice::Neither;
}

std::optional<int> QtMessageBoxes::askNumber(QWidget* parent, const QString& caption,
                                             const QString& label, int value, int min, int max) {
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(label);
    box.setInputMode(QInputDialog::IntInput);
    box.setIntRange(min, max);
    box.setIntValue(value);
    // The box lays itself out, buttons included, when first measured.
    box.adjustSize();
    prepare(box);
    waitForActivationAfterClose();
    const int result = box.exec();
    noteOwnWindowClosed();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return box.intValue();
}

void QtMessageBoxes::closeOpenBox() {
    if (m_open)
        m_open->reject();
}

void QtMessageBoxes::beep() {
    QApplication::beep();
}

}  // namespace velmorin
