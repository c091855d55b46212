/*
 * A dialog that lists the key bindings stored in the program settings and lets the user add,
 * remove and try them. Each edit first reloads the list from the settings, because another process
 * may have written them. It then changes the in-memory BindingList, saves it, and reloads, so the
 * table always shows what was stored. A successful save emits bindingsChanged(). Choosing a key
 * and a file goes through hooks, which default to a key-press box and Qt's file dialog. Table row
 * i is entry i of the list, because reload() fills the rows in order.
 */
#include "shell/hotkeywindow.h"

#include "platform/settingsfile.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/speedmenu.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmorin {

namespace {

// A box that takes the next key pressed, with its modifiers; Esc cancels it.
class KeyPressBox final : public QDialog {
public:
    explicit KeyPressBox(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("KeyPress"));
        setWindowTitle(QStringLiteral(u"Velmorin２"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral(
            u"割り当てるキーを、修飾キーと一緒に押してください (Esc で取り消します)")));
    }
    std::optional<keynames::KeyChord> chord;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Esc on its own cancels; Esc with a modifier is taken like any other chord.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            reject();
            return;
        }
        const Qt::KeyboardModifiers held = event->modifiers();
        quint8 modifiers = 0;
        if (held & Qt::ControlModifier)
            modifiers |= keynames::Ctrl;
        if (held & Qt::AltModifier)
            modifiers |= keynames::Alt;
        if (held & Qt::ShiftModifier)
            modifiers |= keynames::Shift;
        if (held & Qt::MetaModifier)
            modifiers |= keynames::Super;
        // When pressed() gives no chord, the box stays open and waits for another key.
        chord = keynames::pressed(modifiers, event->nativeVirtualKey(), event->key());
        if (chord)
            accept();
    }
};

std::optional<keynames::KeyChord> askForKey(QWidget* parent) {
    KeyPressBox box(parent);
    // A box closed any way other than by accept() gives no chord.
    return box.exec() == QDialog::Accepted ? box.chord : std::nullopt;
}

QString chooseTaskFile(QWidget* parent) {
    // Qt's own dialog, so its texts are Japanese like the rest of the program.
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("VelmoTask2 (*.vt2)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

}  // namespace

HotkeyWindow::HotkeyWindow(MainWindow& window, MessageBoxes& boxes, Hooks hooks)
    : QDialog(&window), m_boxes(boxes), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("Hotkeys"));
    setWindowTitle(QStringLiteral(u"ホットキー"));
    // Hooks left empty get the interactive defaults.
    if (!m_hooks.chooseFile)
        m_hooks.chooseFile = chooseTaskFile;
    if (!m_hooks.pressKey)
        m_hooks.pressKey = askForKey;

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("List1"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral(u"キー"), QStringLiteral(u"タスクファイル"), QStringLiteral(u"速度")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();

    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("Combo1"));
    for (const double factor : SpeedMenu::kChoices)
        m_speed->addItem(runspeed::text(factor) + QStringLiteral(u" ×"), factor);
    // Each item's data holds its speed factor, which addBinding() reads; the box starts at normal
    // speed.
    m_speed->setCurrentIndex(m_speed->findData(runspeed::kNormal));

    const auto button = [this](const char* name, const char16_t* caption,
                               void (HotkeyWindow::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf16(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the default on focus, so Enter in the dialog does not add, remove or
        // try a binding.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral(u"速度:")));
    buttons->addWidget(m_speed);
    buttons->addWidget(button("Command1", u"追加(&A)...", &HotkeyWindow::addBinding));
    buttons->addWidget(button("Command2", u"削除(&D)", &HotkeyWindow::removeBinding));
    buttons->addWidget(button("Command3", u"試す(&T)", &HotkeyWindow::tryBinding));
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral(u"閉じる"), this);
    close->setObjectName(QStringLiteral("CancelButton"));
    close->setAutoDefault(false);
    // Closing only hides the dialog; the menu action shows the same dialog again.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    // Plain text: the command names a path, which is no markup. Selectable, to be copied into
    // the desktop's settings.
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Label1"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->hide();
    layout->addWidget(m_note);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(640, 320);

    auto* open = new QAction(QStringLiteral(u"ホットキー(&H)..."), &window);
    open->setObjectName(QStringLiteral("L2_Hotkeys"));
    // Bindings may have changed while the dialog was hidden, so it reads them again on each
    // opening.
    connect(open, &QAction::triggered, this, [this] {
        reload();
        show();
        raise();
        activateWindow();
    });
    window.runMenu()->addAction(open);
    reload();
}

void HotkeyWindow::reload() {
    QSettings settings = programSettings();
    m_bindings = BindingList::load(settings);
    // Clearing every row first keeps row i matched to entry i, which chosenRow() callers rely on.
    m_table->setRowCount(0);
    for (const Binding& binding : m_bindings.entries()) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(binding.key));
        m_table->setItem(row, 1, new QTableWidgetItem(binding.file));
        m_table->setItem(
            row, 2, new QTableWidgetItem(runspeed::text(binding.speed) + QStringLiteral(u" ×")));
        // The problem text goes on every cell, so hovering anywhere on the row shows it.
        if (const std::optional<QString> problem = BindingList::problem(binding)) {
            for (int column = 0; column < 3; ++column)
                m_table->item(row, column)->setToolTip(*problem);
        }
    }
}

bool HotkeyWindow::saveOrSay() {
    QSettings settings = programSettings();
    if (!m_bindings.save(settings)) {
        // On failure the reload discards the unsaved change so the table shows what is stored, and
        // bindingsChanged() is not emitted.
        m_boxes.message(this,
                        QStringLiteral(u"設定ファイル '%1' に書けません").arg(settings.fileName()));
        reload();
        return false;
    }
    reload();
    Q_EMIT bindingsChanged();
    return true;
}

qsizetype HotkeyWindow::chosenRow() const {
    const QList<QTableWidgetItem*> chosen = m_table->selectedItems();
    // With whole rows selected and one at most, any selected item gives the row; with nothing
    // selected the answer is -1.
    return chosen.isEmpty() ? -1 : chosen.front()->row();
}

void HotkeyWindow::setNote(const QString& note) {
    m_note->setText(note);
    // An empty note hides the label, so it takes no room.
    m_note->setVisible(!note.isEmpty());
}

void HotkeyWindow::addBinding() {
    // Another program may have changed the bindings since this window read them.
    reload();
    // Cancelling the key box or the file dialog ends the add with nothing changed.
    const std::optional<keynames::KeyChord> key = m_hooks.pressKey(this);
    if (!key)
        return;
    const QString file = m_hooks.chooseFile(this);
    if (file.isEmpty())
        return;
    // The answer is either the binding to add or a refusal text, which is shown instead.
    const auto binding = m_bindings.bindingFor(
        keynames::name(*key), file, m_speed->currentData().toDouble(), m_hooks.desktopCheck);
    if (const QString* refusal = std::get_if<QString>(&binding)) {
        m_boxes.message(this, *refusal);
        return;
    }
    m_bindings.add(std::get<Binding>(binding));
    saveOrSay();
}

void HotkeyWindow::removeBinding() {
    const qsizetype row = chosenRow();
    // No chosen row, or a row beyond the list, only beeps.
    if (row < 0 || row >= m_bindings.entries().size()) {
        m_boxes.beep();
        return;
    }
    // The key is read before reloading and then looked up in the fresh list, since another process
    // may have moved or removed that entry. If it is gone, nothing is removed, but the list is
    // still saved.
    const QString key = m_bindings.entries()[row].key;
    reload();
    const qsizetype index = m_bindings.indexOf(key);
    if (index >= 0)
        m_bindings.removeAt(index);
    saveOrSay();
}

void HotkeyWindow::tryBinding() {
    const qsizetype row = chosenRow();
    // Trying uses the list as last loaded, without reloading, and beeps when no try hook was
    // given.
    if (row < 0 || row >= m_bindings.entries().size() || !m_hooks.tryBinding) {
        m_boxes.beep();
        return;
    }
    m_hooks.tryBinding(m_bindings.entries()[row]);
}

}  // namespace velmorin
