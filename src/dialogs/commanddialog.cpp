#include "dialogs/commanddialog.h"

#include "dialogs/keyfilters.h"
#include "platform/desktop.h"
#include "shell/messageboxes.h"
#include "shell/twips.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace velmorin::dialogs {

namespace {

const QString kClipboardCleared = QStringLiteral(u"クリップボードをクリアしました");
constexpr int kCutLength = 10;

QRect rectOf(const Twips& t) {
    return twips::rect(t.left, t.top, t.width, t.height);
}

void useButtonFace(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    widget->setPalette(palette);
}

const char16_t* const kKindCaptions[] = {u" ab ：変数名", u" 12 ：数値", u"\"ab\"：文字列"};

// A pointer coordinate right-aligned in five columns, as the position display shows it.
QString fiveColumns(int value) {
    return (QStringLiteral("    ") + QString::number(value)).right(5);
}

// The open list is as wide as its longest entry, even where the closed box is narrower.
void fitEntries(QComboBox* combo) {
    QAbstractItemView* view = combo->view();
    const int scrollBar = combo->count() > combo->maxVisibleItems()
                              ? combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                              : 0;
    view->setMinimumWidth(view->sizeHintForColumn(0) + scrollBar + 2 * view->frameWidth());
}

}  // namespace

CommandDialog::CommandDialog(const DialogDeclaration& declaration, DialogServices services,
                             QWidget* owner)
    : QDialog(owner), m_declaration(declaration), m_services(std::move(services)) {
    setObjectName(
        QString::fromLatin1(commandInfo(declaration.opcode).dialog.data(),
                            static_cast<qsizetype>(commandInfo(declaration.opcode).dialog.size())));
    setWindowTitle(QString::fromUtf16(declaration.caption.data(),
                                      static_cast<qsizetype>(declaration.caption.size())));
    // A tool window owned by the main window: a close box only, no resizing, no task bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(twips::size(declaration.width, declaration.height));
    if (declaration.placement == Placement::Fixed) {
        setGeometry(QRect(QPoint(twips::toPixels(2760), twips::toPixels(3675)),
                          twips::size(declaration.width, declaration.height)));
    }
    createControls();
    rebuild();
}

void CommandDialog::createControls() {
    const DialogDeclaration& d = m_declaration;
    for (const Label& label : d.labels) {
        auto* widget = new QLabel(
            QString::fromUtf16(label.caption.data(), static_cast<qsizetype>(label.caption.size())),
            this);
        widget->setObjectName(QString::fromLatin1(label.name));
        widget->setGeometry(rectOf(label.at));
    }
    auto* previewLabel = new QLabel(QStringLiteral(u"追加内容"), this);
    previewLabel->setObjectName(QString::fromLatin1(d.previewLabel));
    previewLabel->setGeometry(twips::rect(120, d.height - 870, d.textAddLabelWidth(), 255));
    for (std::size_t i = 0; i < d.texts.size(); ++i)
        createTextField(static_cast<int>(i), d.texts[i]);

    for (std::size_t i = 0; i < d.lists.size(); ++i) {
        const DropDown& list = d.lists[i];
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(list.name));
        combo->setGeometry(rectOf(list.at));
        combo->addItems(listEntries(list.list));
        combo->setCurrentIndex(listDefault(list.list));
        // A list scrolls through at most 20 rows. Styles that lay the open list over the chosen
        // entry ignore that limit and open 2001 amounts as tall as the screen.
        combo->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
        combo->setMaxVisibleItems(20);
        fitEntries(combo);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            // In string kind only "＝" and "≠" compare; an order sign snaps back to "＝".
            if (combo == m_comparisonSigns && m_comparedText->kind == StringKind &&
                combo->currentIndex() > 1) {
                combo->setCurrentIndex(0);
            }
            rebuild();
        });
        m_lists[i] = combo;
    }

    if (!d.options.empty()) {
        m_optionPair = new QButtonGroup(this);
        for (std::size_t i = 0; i < d.options.size(); ++i) {
            const Option& option = d.options[i];
            auto* button =
                new QRadioButton(QString::fromUtf16(option.caption.data(),
                                                    static_cast<qsizetype>(option.caption.size())),
                                 this);
            button->setObjectName(QString::fromLatin1(option.name));
            button->setGeometry(rectOf(option.at));
            m_optionPair->addButton(button, static_cast<int>(i));
        }
        m_optionPair->button(0)->setChecked(true);
        connect(m_optionPair, &QButtonGroup::idClicked, this, [this] { rebuild(); });
    }

    const int w = d.width;
    const int h = d.height;
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setGeometry(twips::rect(w - 1350, 120, 1215, 375));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &CommandDialog::ok);
    auto* cancelButton = new QPushButton(QStringLiteral(u"ｷｬﾝｾﾙ"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    cancelButton->setGeometry(twips::rect(w - 1350, 600, 1215, 375));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("TextAdd"));
    m_preview->setGeometry(twips::rect(120, h - 630, d.textAddWidth(), 495));
    m_preview->setReadOnly(true);
    m_preview->setTabChangesFocus(true);
    useButtonFace(m_preview);

    fitTexts(okButton, cancelButton);
    orderTabs();

    if (d.comparisonRule) {
        m_comparedText = textNamed(d.comparisonRule->compared);
        m_comparisonSigns = listNamed(d.comparisonRule->signs);
    }
    if (d.pointerDisplay) {
        m_pointerDisplay = textNamed(d.pointerDisplay->display)->edit;
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer1"));
        connect(timer, &QTimer::timeout, this, &CommandDialog::showPointer);
        timer->start(100);
    }
}

void CommandDialog::fitTexts(QPushButton* ok, QPushButton* cancel) {
    // The declared boxes were measured for another font and option mark: a caption or list entry
    // that needs more room gets it, and what would then reach under OK and Cancel widens the
    // dialog instead, so the declared size stays the least.
    const int gap = twips::toPixels(105);
    const int buttonsBottom = cancel->y() + cancel->height();
    int overflow = 0;
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QRadioButton*>(widget) &&
            !qobject_cast<QComboBox*>(widget)) {
            continue;
        }
        // A combo box that adjusts to its contents shrinks to them whenever its entries change,
        // below its declared width; measured once here, it keeps the width it is given.
        const int needed = widget->sizeHint().width();
        if (needed > widget->width())
            widget->resize(needed, widget->height());
        if (widget->y() < buttonsBottom)
            overflow = std::max(overflow, widget->x() + needed + gap - ok->x());
    }
    if (overflow <= 0)
        return;
    setFixedSize(width() + overflow, height());
    for (QWidget* button : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
        button->move(button->x() + overflow, button->y());
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->y() >= buttonsBottom)
            widget->resize(widget->width() + overflow, widget->height());
    }
}

void CommandDialog::createTextField(int index, const TextField& field) {
    TextControl& control = m_texts[static_cast<std::size_t>(index)];
    control.field = &field;
    auto* edit = new QLineEdit(this);
    control.edit = edit;
    edit->setObjectName(QString::fromLatin1(field.name));
    edit->setGeometry(rectOf(field.at));
    if (field.maxLength > 0)
        edit->setMaxLength(field.maxLength);
    // Text reaches a field only by typing: no drops, no middle-button paste, no paste in the menu.
    edit->setAcceptDrops(false);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, edit, [edit](QPoint at) {
        QMenu* menu = edit->createStandardContextMenu();
        // The menu's own Paste, found by the text Qt gives it (with or without its shortcut).
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QStringLiteral("edit-paste") ||
                action->text().section(u'\t', 0, 0) == paste) {
                action->setEnabled(false);
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(edit->mapToGlobal(at));
    });
    edit->installEventFilter(this);
    if (field.role == FieldRole::Display) {
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        useButtonFace(edit);
    } else {
        connect(edit, &QLineEdit::textEdited, this, [this] { rebuild(); });
    }
    // Only a string may hold characters an input method composes.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);

    if (!field.kinds)
        return;
    const KindGroup& kinds = *field.kinds;
    auto* frame = new QGroupBox(QStringLiteral(u"入力種別"), this);
    frame->setObjectName(QString::fromLatin1(kinds.frame));
    frame->setGeometry(twips::rect(field.at.left, 720, field.at.width, 1095));
    control.kinds = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        auto* option = new QRadioButton(QString::fromUtf16(kKindCaptions[k]), frame);
        option->setObjectName(
            QStringLiteral("%1_%2").arg(QString::fromLatin1(kinds.option)).arg(k));
        option->setGeometry(twips::rect(120, 240 * (k + 1), 1455, 180));
        option->setEnabled((kinds.choosable >> k) & 1u);
        control.kinds->addButton(option, k);
    }
    control.kinds->button(NameKind)->setChecked(true);
    connect(control.kinds, &QButtonGroup::idClicked, this,
            [this, index](int kind) { chooseKind(index, kind); });
}

void CommandDialog::chooseKind(int index, int kind) {
    TextControl& control = m_texts[static_cast<std::size_t>(index)];
    // Only a change of kind counts; the kind already chosen changes nothing.
    if (kind == control.kind)
        return;
    control.kind = kind;
    control.edit->setAttribute(Qt::WA_InputMethodEnabled, kind == StringKind);
    // setText, unlike clear, also forgets the undo history: a value typed under one kind must
    // not come back under another.
    if (control.field->kinds && control.field->kinds->onChange == OnKindChange::EmptyField)
        control.edit->setText(QString());
    if (&control == m_comparedText)
        m_comparisonSigns->setCurrentIndex(0);
    rebuild();
}

void CommandDialog::orderTabs() {
    // Tab walks the fields of the top row from the left, then the kind options under them, then
    // any other options, then OK and Cancel; the preview comes last. Only this window's own
    // controls: an open list is a window of its own.
    enum class Tier : quint8 { Field, KindOption, Option, Button };
    const auto tier = [this](QWidget* w) {
        if (qobject_cast<QPushButton*>(w))
            return Tier::Button;
        if (qobject_cast<QRadioButton*>(w))
            return w->parentWidget() == this ? Tier::Option : Tier::KindOption;
        return Tier::Field;
    };
    QList<QWidget*> inputs;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget->focusPolicy() & Qt::TabFocus && widget != m_preview && widget->window() == this)
            inputs.append(widget);
    }
    const auto place = [this](QWidget* w) { return w->mapTo(this, QPoint(0, 0)); };
    std::stable_sort(inputs.begin(), inputs.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = place(a);
        const QPoint pb = place(b);
        if (tier(a) != tier(b))
            return tier(a) < tier(b);
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    inputs.append(m_preview);
    for (qsizetype i = 1; i < inputs.size(); ++i)
        setTabOrder(inputs[i - 1], inputs[i]);
}

Fields CommandDialog::fields() const {
    Fields f;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        if (m_texts[i].edit) {
            f.text[i] = m_texts[i].edit->text();
            f.kind[i] = m_texts[i].kind;
        }
    }
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        if (m_lists[i])
            f.choice[i] = m_lists[i]->currentText();
    }
    if (m_optionPair)
        f.option = std::max(m_optionPair->checkedId(), 0);
    return f;
}

void CommandDialog::rebuild() {
    const QString line = m_declaration.build(fields());
    if (m_preview->toPlainText() != line)
        m_preview->setPlainText(line);
}

QString CommandDialog::preview() const {
    return m_preview->toPlainText();
}

bool CommandDialog::cutLength(TextControl& control) {
    if (!((control.field->cutKinds >> control.kind) & 1u) ||
        control.edit->text().size() <= kCutLength) {
        return false;
    }
    control.edit->setText(control.edit->text().left(kCutLength));
    m_services.beep();
    return true;
}

void CommandDialog::ok() {
    for (const TextControl& control : m_texts) {
        if (control.edit && control.field->role == FieldRole::RequiredInput &&
            control.edit->text().isEmpty()) {
            m_services.beep();
            return;
        }
    }
    for (TextControl& control : m_texts) {
        if (control.edit)
            cutLength(control);
    }
    rebuild();
    m_services.appendLine(preview());
}

void CommandDialog::clearClipboard() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    m_services.boxes.message(this, kClipboardCleared);
}

void CommandDialog::showPointer() {
    const QPoint at = m_services.desktop.cursorPos();
    m_pointerDisplay->setText(QStringLiteral("( ") + fiveColumns(at.x()) + QStringLiteral(" , ") +
                              fiveColumns(at.y()) + QStringLiteral(" )"));
}

CommandDialog::TextControl* CommandDialog::textNamed(std::string_view name) {
    for (TextControl& control : m_texts) {
        if (control.field && name == control.field->name)
            return &control;
    }
    return nullptr;
}

QComboBox* CommandDialog::listNamed(std::string_view name) const {
    for (std::size_t i = 0; i < m_declaration.lists.size(); ++i) {
        if (name == m_declaration.lists[i].name)
            return m_lists[i];
    }
    return nullptr;
}

CommandDialog::TextControl* CommandDialog::controlOf(QObject* object) {
    for (TextControl& control : m_texts) {
        if (control.edit && control.edit == object)
            return &control;
    }
    return nullptr;
}

bool CommandDialog::filterKey(TextControl& control, QKeyEvent* event) {
    // Enter, Esc and Tab belong to the dialog: the default button, Cancel, the next control.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
    }
    if (event->matches(QKeySequence::Paste)) {
        m_services.beep();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty() || control.field->role == FieldRole::Display)
        return false;
    // Editing keys (Delete) type nothing; a Ctrl combination types a control character,
    // which the filter judges like any other.
    const char16_t code = text.front().unicode();
    if (code == 127 || (code < 32 && code != 8 && !(event->modifiers() & Qt::ControlModifier)))
        return false;
    const std::optional<QChar> accepted =
        filterCharacter(control.field->filter, control.kind, text.front());
    if (!accepted) {
        m_services.beep();
        return true;
    }
    if (*accepted != text.front()) {
        control.edit->insert(QString(*accepted));
        return true;
    }
    return false;
}

bool CommandDialog::eventFilter(QObject* watched, QEvent* event) {
    TextControl* control = controlOf(watched);
    if (!control)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The clipboard guard: Ctrl starts every shortcut, the menu key opens the context menu,
            // so neither can bring the clipboard's text into a field.
            if (!key->isAutoRepeat() &&
                (key->key() == Qt::Key_Control || key->key() == Qt::Key_Menu)) {
                clearClipboard();
                m_menuKeyGuarded = key->key() == Qt::Key_Menu ? MenuKey::Guarded : MenuKey::Up;
                return false;
            }
            return filterKey(*control, key);
        }
        case QEvent::ContextMenu:
            // X11 asks for the menu before it delivers the menu key, and the key then goes to the
            // open menu: the guard has to act on the request. Where the key came first it has
            // acted already.
            if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
                std::exchange(m_menuKeyGuarded, MenuKey::Up) == MenuKey::Up) {
                clearClipboard();
            }
            return false;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu)
                m_menuKeyGuarded = MenuKey::Up;
            if (control->field->role != FieldRole::Display) {
                cutLength(*control);
                rebuild();
            }
            return false;
        case QEvent::MouseButtonPress: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::RightButton)
                clearClipboard();
            // The middle button would paste the selection of another program.
            return button == Qt::MiddleButton;
        }
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        case QEvent::InputMethod: {
            // Composed text (Japanese) is taken only in string kind, without the delimiters.
            auto* input = static_cast<QInputMethodEvent*>(event);
            QString commit = input->commitString();
            if (commit.isEmpty())
                return false;
            QString kept;
            for (QChar c : commit) {
                if (filterCharacter(control->field->filter, control->kind, c) == c)
                    kept.append(c);
            }
            if (kept != commit) {
                m_services.beep();
                input->setCommitString(kept);
            }
            return false;
        }
        default:
            return QDialog::eventFilter(watched, event);
    }
}

}  // namespace velmorin::dialogs
