// The toolbox and the 29 command dialogs, driven like a user would: real key and mouse events on
// the controls, found by their object names, on the offscreen platform and a log desktop.

#include "dialogs/commanddialog.h"
#include "dialogs/commandwindows.h"
#include "dialogs/toolbox.h"
#include "language/commands.h"
#include "language/linewriters.h"
#include "platform/eventsink.h"
#include "platform/log/logdesktop.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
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

using namespace velmorin;
using velmorin::dialogs::CommandDialog;
using velmorin::dialogs::Toolbox;

namespace {

// The one message the clipboard guard may show. clipboardGuard compares the recorded messages to a
// list holding only this text, so a second message or a different wording fails the row.
const QString kClipboardCleared = QStringLiteral(u"クリップボードをクリアしました");

// Message boxes that record their texts, answer OK at once and count the beeps instead of
// sounding them.
class RecordingBoxes final : public MessageBoxes {
public:
    // Only the text is kept. Tests compare the whole list, so an empty list proves that no box
    // appeared, as after a refused OK.
    void message(QWidget*, const QString& text) override { messages.append(text); }
    // Every yes/no question is answered yes. That is why aRunClosesTheToolboxAndEveryDialog sees
    // the run start after exactly one recorded question.
    bool question(QWidget*, const QString& text) override {
        questions.append(text);
        return true;
    }
    // Unsaved-change prompts are answered with Discard and recorded like the other questions, so
    // no prompt stops a test.
    SaveChoice saveQuestion(QWidget*, const QString& text) override {
        questions.append(text);
        return SaveChoice::Discard;
    }
    // Every choice between two answers takes the first (true), and its text is recorded in the
    // same list as the questions.
    bool choose(QWidget*, const QString& text, const QString&, const QString&) override {
        questions.append(text);
        return true;
    }
    // The number prompt returns the value it was offered unchanged, as if the user accepted the
    // default; only the caption is recorded.
    std::optional<int> askNumber(QWidget*, const QString& caption, const QString&, int value, int,
                                 int) override {
        questions.append(caption);
        return value;
    }
    // Counts instead of sounding. Tests compare the count exactly: for example, typing "a_ b" into
    // a name field refuses two characters and must give 2.
    void beep() override { ++beeps; }

    // These are read directly by the tests. The lists start empty and the count starts at zero for
    // each Editor, so every row starts from nothing.
    QStringList messages;
    QStringList questions;
    int beeps = 0;
};

// The editor as the program wires it: a main window with its command windows, on a desktop
// that only records.
struct Editor {
    // The members are initialised in the order they are declared. events must exist before
    // desktop, which is built on it, and desktop and boxes before window, which takes both.
    // Reordering these lines would hand unconstructed objects to the constructors.
    EventList events;
    LogDesktop desktop{events};
    RecordingBoxes boxes;
    // The file-dialog callback returns an empty string for every mode and never shows a dialog.
    MainWindow window{desktop, boxes,
                      [](QWidget*, MainWindow::FileDialogMode) { return QString(); }};
    // Declared last, so the main window, message boxes and desktop it is given already exist when
    // it is built.
    dialogs::CommandWindows* windows = new dialogs::CommandWindows(window, boxes, desktop);
    // A reference into boxes, so e.beeps always reads the live count. It stays valid because boxes
    // is a member of the same Editor.
    int& beeps = boxes.beeps;

    // Dialogs are parented to the main window, and a child of a hidden window is not visible.
    // Showing it first lets the isVisible checks on dialogs mean something.
    Editor() { window.show(); }

    // The lines OK has appended so far. An empty list shows that nothing reached the task list.
    QStringList lines() { return window.tasks().lines(); }
};

// The index is cast straight to an Opcode, so the loops over kCommandCount assume the opcodes run
// from 0 upward without gaps. toolboxButtons checks that button index i opens the dialog of
// opcodeAt(i).
Opcode opcodeAt(int index) {
    return static_cast<Opcode>(index);
}

// Types text the way a keyboard would: one press and release per character. A character beyond
// ASCII (Japanese) arrives as a key event that carries only its text.
void type(QWidget* widget, const QString& keys) {
    // Each character is one press and release, so a filter that acts on the press and a cut that
    // acts on the release both run per character. A "\b" in the test keys arrives as the Backspace
    // key, which is how the rows check deletion.
    for (QChar c : keys) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Key_unknown carries only the text, so the field must judge the character by its text
            // alone, as it would for Japanese typed on a real keyboard.
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Picks an entry of a drop-down list as the user does: open the list, move to the entry, and
// take it with Enter.
void pick(QComboBox* combo, const QString& entry) {
    // findText needs an exact match. An entry that is not in the list fails here with its own name
    // rather than picking some other row.
    const int index = combo->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    // The entry is taken through the open popup, with its current row moved and Return pressed, so
    // the combo receives the choice by the same path a user's click or key takes.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    view->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // A popup that stayed open would take the keys of the next step. Checking that it closed keeps
    // each step in its own widget.
    QVERIFY(!view->isVisible());
}

// The button is found by object name anywhere in the dialog, including inside a group box. A
// disabled option would swallow the click without changing anything, so it fails before the click.
void choose(QWidget* dialog, const QString& option) {
    auto* button = dialog->findChild<QAbstractButton*>(option);
    QVERIFY2(button, qPrintable(option));
    QVERIFY2(button->isEnabled(), qPrintable(option));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(button->isChecked(), qPrintable(option));
}

// Steps of a test row: "Text1=Abc" types, "Combo1=15" picks an entry, "OptionB_2" clicks.
void apply(QWidget* dialog, const QStringList& steps) {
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
        // QVERIFY inside a helper returns only from that helper, so the loop checks the failure
        // flag itself. Later steps would otherwise run against a dialog already known to be wrong.
        if (QTest::currentTestFailed())
            return;
    }
}

// Returns null when the dialog has no line edit of that name; callers check with QVERIFY.
QLineEdit* field(QWidget* dialog, const QString& name) {
    return dialog->findChild<QLineEdit*>(name);
}

// A missing field yields a marker such as "<no Text9>" instead of null. A comparison then fails
// with a readable value and does not match an expected empty text.
QString fieldText(QWidget* dialog, const QString& name) {
    QLineEdit* edit = field(dialog, name);
    return edit ? edit->text() : QStringLiteral("<no %1>").arg(name);
}

// TextAdd is the read-only preview of the line the dialog would append. A missing preview gives a
// marker in the same way fieldText does.
QString shownPreview(QWidget* dialog) {
    auto* preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("TextAdd"));
    return preview ? preview->toPlainText() : QStringLiteral("<no TextAdd>");
}

// Clicks a push button found by name. A missing button fails with the raw name as the message.
void clickButton(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Opens a field's context menu as the window system asks for it (after a right-button press or
// the menu key) and finds the entry of a standard edit command by the shortcut it shows.
QAction* contextMenuEntry(QWidget* edit, QKeySequence::StandardKey command) {
    // The request is sent as a mouse-reason context menu event at the field's centre, without a
    // real right click. The menu it opens is then looked for as the application's active popup; if
    // none is open the function returns null and the caller's QVERIFY fails.
    const QPoint at = edit->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    // The shortcut is written in native text, for example "Ctrl+Z" for Undo. For a standard key
    // with several bindings, only the first binding is used.
    const QString shortcut = QKeySequence(command).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        // Standard edit entries show their shortcut after a tab, so an entry is matched by the
        // ending "\t" plus the shortcut, whatever the wording of its label.
        if (action->text().endsWith(u'\t' + shortcut))
            return action;
    }
    return nullptr;
}

// The two orders in which a window system may send the menu key and the context menu request;
// clipboardGuard runs one row for each.
enum class MenuKeyOrder { RequestFirst, KeyFirst };

// The menu key as a window system delivers it: a context menu request from the keyboard beside
// the key's press, and the key going to the context menu once that is open.
void menuKeyAsTheWindowSystemSendsIt(QWidget* field, MenuKeyOrder order) {
    // A keyboard-reason request, as the menu key produces, aimed at the field's centre.
    const auto request = [field] {
        const QPoint at = field->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &event);
    };
    if (order == MenuKeyOrder::RequestFirst)
        request();
    // The press goes to whichever popup is open at that moment, otherwise to the field. With
    // RequestFirst, a menu opened by the request receives the press, as it would under X11.
    QTest::keyPress(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field,
                    Qt::Key_Menu);
    if (order == MenuKeyOrder::KeyFirst)
        request();
    // The release follows the same rule. In KeyFirst order the request has come between press and
    // release, so a menu opened by it receives the release.
    QTest::keyRelease(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field,
                      Qt::Key_Menu);
}

// Closes the one popup that is active, so a context menu left open by a row does not keep grabbing
// input.
void closeContextMenu() {
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}

// Copies the entries in their order, so the probe in textsAreShownWhole measures exactly the same
// texts.
QStringList listEntries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i)
        entries.append(combo.itemText(i));
    return entries;
}

// For example, repeated('z', 12) gives twelve z's, which the length-cut checks compare against.
QString repeated(QChar c, int count) {
    return QString(count, c);
}

}  // namespace

// Qt Test runs each private slot as a test function and feeds a slot named with the suffix _data
// to its namesake as rows. Every function builds its own Editor, so no dialog, beep or line
// carries over between rows. The clipboard belongs to the application, so the tests that read it
// first set it themselves.
class DialogsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composesItsLine_data();
    void composesItsLine();
    void listsOpenWithTheirEntries_data();
    void listsOpenWithTheirEntries();
    void openListsShowAtMostTwentyRows_data();
    void openListsShowAtMostTwentyRows();
    void textsAreShownWhole();
    void listsKeepTheirDeclaredWidth();
    void tabWalksTheFieldsFirst();
    void kindGroups_data();
    void kindGroups();
    void keyFilters_data();
    void keyFilters();
    void lengthCut_data();
    void lengthCut();
    void okCutsWhatAHeldKeyTyped();
    void choosingAKindEmptiesItsField_data();
    void choosingAKindEmptiesItsField();
    void aKindChangeCannotBeUndone_data();
    void aKindChangeCannotBeUndone();
    void inputMethodTextIsFiltered_data();
    void inputMethodTextIsFiltered();
    void comparisonRule_data();
    void comparisonRule();
    void clipboardGuard_data();
    void clipboardGuard();
    void noPasteIntoAField_data();
    void noPasteIntoAField();
    void okRefusesAnEmptyRequiredField_data();
    void okRefusesAnEmptyRequiredField();
    void okAppendsInClickOrderAndKeepsTheDialog();
    void cancelDiscardsTheDialog_data();
    void cancelDiscardsTheDialog();
    void reopeningAnOpenDialogKeepsIt();
    void aRunClosesTheToolboxAndEveryDialog();
    void aMinimisedToolboxComesBack();
    void toolboxButtons_data();
    void toolboxButtons();
    void pointerDisplay_data();
    void pointerDisplay();
};

// No caption, option or list entry is cut, nor hidden under OK and Cancel, in any dialog; the
// client area is never smaller than its declared size.
void DialogsTest::textsAreShownWhole() {
    // Opens each of the kCommandCount dialogs in turn in one editor and closes each before opening
    // the next.
    Editor e;
    for (int i = 0; i < kCommandCount; ++i) {
        CommandDialog* dialog = e.windows->openDialog(opcodeAt(i));
        const dialogs::DialogDeclaration& d = dialog->declaration();
        // Only the width may grow beyond the declaration; the height must match the declared twips
        // converted to pixels exactly.
        QVERIFY(dialog->width() >= twips::toPixels(d.width));
        QCOMPARE(dialog->height(), twips::toPixels(d.height));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        QVERIFY(ok);
        // OK's right edge stays 135 twips inside the dialog's right edge. When a dialog grows, the
        // button moves with the edge instead of staying at its declared place.
        QCOMPARE(ok->x() + ok->width(), dialog->width() - twips::toPixels(135));
        const QString name = dialog->objectName();
        // Only labels, radio buttons and combo boxes placed directly on the dialog are measured.
        // Options inside a group box have the box as their parent and are skipped by the parent
        // check.
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) ||
                              qobject_cast<QComboBox*>(w);
            if (!text || w->parentWidget() != dialog)
                continue;
            const QString what = name + u'.' + w->objectName();
            int needed = w->sizeHint().width();
            // A combo's own size hint depends on its size policy. A probe with the same font and
            // entries that adjusts to its contents gives the width its longest entry needs.
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QComboBox probe;
                probe.setFont(combo->font());
                probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
                probe.addItems(listEntries(*combo));
                needed = probe.sizeHint().width();
            }
            QVERIFY2(w->width() >= needed, qPrintable(what));
            // Controls whose top lies above OK's top plus two button heights share OK's band; for
            // example, with OK at y 10 and 25 high the band ends at 60. Such a control must end
            // left of OK, so OK never covers its text.
            if (w->y() < ok->y() + ok->height() * 2)
                QVERIFY2(w->x() + needed <= ok->x(), qPrintable(what));
        }
        // Closed before the next dialog opens, so the checks of one dialog do not see the next.
        dialog->close();
    }
}

// A drop-down list is at least as wide as declared, also once its entries have settled (a box
// that adjusts to its contents shrinks to them a moment later).
void DialogsTest::listsKeepTheirDeclaredWidth() {
    Editor e;
    // All dialogs are opened first and waited for once. A combo that adjusts to its contents may
    // shrink after the event loop runs, and 100 ms lets that happen before any width is read.
    std::vector<CommandDialog*> opened;
    for (int i = 0; i < kCommandCount; ++i)
        opened.push_back(e.windows->openDialog(opcodeAt(i)));
    QTest::qWait(100);
    for (CommandDialog* dialog : opened) {
        for (const dialogs::DropDown& list : dialog->declaration().lists) {
            // List names come from the declaration as Latin-1, and each must exist as a combo box
            // in its dialog.
            auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(list.name));
            QVERIFY(combo);
            // The failure message carries dialog, list and actual width, so a shrunken list is
            // identified at once.
            QVERIFY2(combo->width() >= twips::toPixels(list.at.width),
                     qPrintable(dialog->objectName() + u'.' + combo->objectName() + u' ' +
                                QString::number(combo->width())));
        }
        dialog->close();
    }
}

// From the first field, Tab goes to the next field of the top row, left to right; the kind
// options come after every field, then OK, Cancel and the preview. No control of another window
// (an open list's) is in the chain: Qt would warn about each.
void DialogsTest::tabWalksTheFieldsFirst() {
    // failOnWarning turns any warning mentioning setTabOrder into a test failure. A tab order set
    // across windows, such as into an open list's popup, would produce one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("setTabOrder")));
    Editor e;
    for (int i = 0; i < kCommandCount; ++i) {
        CommandDialog* dialog = e.windows->openDialog(opcodeAt(i));
        QStringList fields;
        std::vector<std::pair<int, QString>> declared;
        // Fields and lists are paired with their declared left edge and sorted. The expected order
        // is therefore left to right, with equal left edges broken by name.
        for (const dialogs::TextField& text : dialog->declaration().texts)
            declared.emplace_back(text.at.left, QString::fromLatin1(text.name));
        for (const dialogs::DropDown& list : dialog->declaration().lists)
            declared.emplace_back(list.at.left, QString::fromLatin1(list.name));
        std::sort(declared.begin(), declared.end());
        for (const auto& field : declared)
            fields.append(field.second);

        QStringList chain;
        // Dialogs without fields, such as Dst, Sht and Fin, start the walk at OK instead.
        QWidget* start = fields.isEmpty() ? dialog->findChild<QWidget*>(u"OKButton"_qs)
                                          : dialog->findChild<QWidget*>(fields.first());
        QWidget* w = start;
        // Only enabled widgets that take Tab focus are recorded, so disabled kind options and
        // labels drop out. The walk stops on returning to the start, or after 40 entries so a
        // chain that never closes still ends.
        do {
            if (w->focusPolicy() & Qt::TabFocus && w->isEnabled())
                chain.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != start && chain.size() < 40);
        // The chain up to the last declared field must equal the field order exactly, so no option
        // or button may come between fields.
        if (!fields.isEmpty())
            QCOMPARE(chain.mid(0, chain.indexOf(fields.last()) + 1), fields);
        // The enabled kind options are removed here; they were already shown to come after every
        // field. What remains must be the fields followed by OK, Cancel and the preview, in that
        // order.
        chain.removeIf([&](const QString& name) {
            return !fields.contains(name) && name != u"OKButton"_qs && name != u"CancelButton"_qs &&
                   name != u"TextAdd"_qs;
        });
        QCOMPARE(chain, fields + QStringList({u"OKButton"_qs, u"CancelButton"_qs, u"TextAdd"_qs}));
        dialog->close();
    }
}

// An open drop-down list is a short list to scroll, not a column as tall as the screen; its
// entries are shown whole.
void DialogsTest::openListsShowAtMostTwentyRows_data() {
    // opcode indexes the command; rows is the number of whole rows the open list shows.
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("rows");
    QTest::newRow("Inc amounts") << static_cast<int>(Opcode::Inc) << 20;
    QTest::newRow("Osp special keys") << static_cast<int>(Opcode::Osp) << 20;
    // Psh has 16 entries, fewer than 20, so all of them show and the popup is not padded to
    // twenty.
    QTest::newRow("keep rows, all shown") << static_cast<int>(Opcode::Psh) << 16;
}

void DialogsTest::openListsShowAtMostTwentyRows() {
    QFETCH(int, opcode);
    QFETCH(int, rows);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
    QVERIFY(combo);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    // Rows are counted as the viewport height divided by the first row's height, rounded down. For
    // example, a 400-pixel viewport with 20-pixel rows gives 20, and a part row does not count.
    const int row = view->sizeHintForRow(0);
    QVERIFY(row > 0);
    QCOMPARE(view->viewport()->height() / row, rows);
    // Each entry's own width hint must fit the viewport, so no entry is cut at the right edge.
    for (int i = 0; i < combo->count(); ++i) {
        QVERIFY2(view->viewport()->width() >=
                     view->sizeHintForIndex(combo->model()->index(i, 0)).width(),
                 qPrintable(combo->itemText(i)));
    }
    // The popup is closed before the editor is torn down.
    combo->hidePopup();
}

// Every dialog: its name, caption and size, the line it shows on opening, and the line it
// appends after the user has filled it in.
void DialogsTest::composesItsLine_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Client sizes are in twips and converted with twips::toPixels when compared.
    QTest::addColumn<QSize>("client");  // twips
    QTest::addColumn<bool>("fixedPlace");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");

    // The four client sizes most dialogs share; the rows for Lr and Fin give their own.
    const QSize narrow(3750, 2790);
    const QSize wide(5550, 2790);
    const QSize widest(7710, 2790);
    const QSize lowNarrow(3750, 1710);
    // One row per dialog state. initial is the preview on opening, steps are applied in order, and
    // line is both the preview afterwards and the single line OK appends.
    const auto row = [](const char* tag, Opcode op, const char* name, const char16_t* caption,
                        QSize client, bool fixed, const QString& initial, const QStringList& steps,
                        const QString& line) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(name)
                           << QString::fromUtf16(caption) << client << fixed << initial << steps
                           << line;
    };
    // The default operator and comparison entries; the steps show they are preselected in Cal and
    // If.
    const QChar plus(u'＋');
    const QChar equal(u'＝');

    // Var Text1=Cnt gives cnt, since name fields fold capitals to small letters.
    row("Var", Opcode::Var, "Dialog_VarCTRL_Var", u"変数を準備", narrow, false, write::Var(u""),
        {"Text1=Cnt"}, write::Var(u"cnt"));
    row("Mov, variable form", Opcode::Mov, "Dialog_VarCTRL_Mov", u"変数の値を変更", wide, false,
        write::MovVariable(u"", u""), {"Text1=Dst", "Text2=Src"},
        write::MovVariable(u"dst", u"src"));
    // The Mov preview drops leading zeros of a number: "0042" becomes 42.
    row("Mov, number form drops leading zeros", Opcode::Mov, "Dialog_VarCTRL_Mov",
        u"変数の値を変更", wide, false, write::MovVariable(u"", u""),
        {"Text1=n", "OptionB_1", "Text2=0042"}, write::MovNumber(u"n", u"42"));
    row("Mov, string form", Opcode::Mov, "Dialog_VarCTRL_Mov", u"変数の値を変更", wide, false,
        write::MovVariable(u"", u""), {"Text1=s", "OptionB_2", "Text2=Hello World"},
        write::MovString(u"s", u"Hello World"));
    // 9999999999 is above 2147483647, so it would not survive a 32-bit integer. The preview must
    // carry the digits whole.
    row("Mov, ten digits stay whole", Opcode::Mov, "Dialog_VarCTRL_Mov", u"変数の値を変更", wide,
        false, write::MovVariable(u"", u""), {"Text1=n", "OptionB_1", "Text2=9999999999"},
        write::MovNumber(u"n", u"9999999999"));
    row("Inc", Opcode::Inc, "Dialog_VarCTRL_Inc", u"変数の値を増減", wide, false,
        write::Inc(u"", u"0"), {"Text1=i", "Combo1=-5"}, write::Inc(u"i", u"-5"));
    row("Psh", Opcode::Psh, "Dialog_VarCTRL_Push", u"変数の値を待避", wide, false,
        write::Psh(u"", u"0"), {"Text1=v", "Combo1=15"}, write::Psh(u"v", u"15"));
    // The steps fill the list before the field, showing that step order need not follow the
    // layout.
    row("Pop", Opcode::Pop, "Dialog_VarCTRL_Pop", u"変数の値を復帰", wide, false,
        write::Pop(u"0", u""), {"Combo1=3", "Text1=v"}, write::Pop(u"3", u"v"));
    // Text1=A is written into the line as a small a.
    row("Swp", Opcode::Swp, "Dialog_VarCTRL_Swap", u"変数の値を入替", wide, false,
        write::Swp(u"", u""), {"Text1=A", "Text2=b"}, write::Swp(u"a", u"b"));
    row("Abs", Opcode::Abs, "Dialog_VarCTRL_Abs", u"変数を絶対値に変換", narrow, false,
        write::Abs(u""), {"Text1=x"}, write::Abs(u"x"));
    row("Neg", Opcode::Neg, "Dialog_VarCTRL_Neg", u"変数の正負を切替", narrow, true,
        write::Neg(u""), {"Text1=x"}, write::Neg(u"x"));
    // Unlike Mov and If, the Cal line keeps the zeros of "007". Both names are folded to small
    // letters.
    row("Cal", Opcode::Cal, "Dialog_VarCTRL_Calc", u"演算処理", widest, false,
        write::Cal(u"", plus, u"", u""),
        {"Text1=Ab", "Combo1=％", "OptionB_1", "Text2=007", "Text3=Total"},
        write::Cal(u"ab", QChar(u'％'), u"007", u"total"));
    row("Pos", Opcode::Pos, "Dialog_Mouse_Pos", u"マウスの座標を変更", wide, false,
        write::Pos(u"", u""), {"OptionA_1", "Text1=100", "Text2=y"}, write::Pos(u"100", u"y"));
    row("Clk", Opcode::Clk, "Dialog_Mouse_Click", u"マウスクリック", lowNarrow, false,
        write::Clk(u"左ボタン"), {"Combo1=右ボタン"}, write::Clk(u"右ボタン"));
    row("Lbl", Opcode::Lbl, "Dialog_Goto_Label", u"ラベルの新規作成", lowNarrow, false,
        write::Lbl(u""), {"Text1=Loop"}, write::Lbl(u"loop"));
    row("Jmp", Opcode::Jmp, "Dialog_Goto_Jmp", u"処理順の変更", lowNarrow, false, write::Jmp(u""),
        {"Text1=loop"}, write::Jmp(u"loop"));
    row("If*, variable", Opcode::If, "Dialog_Goto_If", u"条件分岐", widest, false,
        write::If(u"", equal, u"", u""), {"Text1=a", "Combo1=＜", "Text2=b", "Text3=next"},
        write::If(u"a", QChar(u'＜'), u"b", u"next"));
    // The If preview drops leading zeros as Mov does: 0050 becomes 50.
    row("If*, number drops leading zeros", Opcode::If, "Dialog_Goto_If", u"条件分岐", widest, false,
        write::If(u"", equal, u"", u""),
        {"Text1=a", "OptionB_1", "Combo1=≧", "Text2=0050", "Text3=l"},
        write::If(u"a", QChar(u'≧'), u"50", u"l"));
    // A number made only of zeros does not become empty: "000" gives 0.
    row("If*, zeros give 0", Opcode::If, "Dialog_Goto_If", u"条件分岐", widest, false,
        write::If(u"", equal, u"", u""), {"Text1=a", "OptionB_1", "Text2=000", "Text3=l"},
        write::If(u"a", equal, u"0", u"l"));
    // For If the writer is given the right operand already inside double quotes, while the Mov and
    // Cat string forms take the bare text.
    row("If*, string", Opcode::If, "Dialog_Goto_If", u"条件分岐", widest, false,
        write::If(u"", equal, u"", u""),
        {"Text1=a", "OptionB_2", "Text2=abc def", "Combo1=≠", "Text3=l"},
        write::If(u"a", QChar(u'≠'), u"\"abc def\"", u"l"));
    row("Wai", Opcode::Wai, "Dialog_Time_Wait", u"待機時間", narrow, false, write::Wai(u""),
        {"OptionA_1", "Text1=500"}, write::Wai(u"500"));
    row("Tim", Opcode::Tim, "Dialog_Time_Time", u"現在時刻の取得", narrow, false, write::Tim(u""),
        {"Text1=Now"}, write::Tim(u"now"));
    row("Dat", Opcode::Dat, "Dialog_Time_Date", u"現在日付の取得", narrow, false, write::Dat(u""),
        {"Text1=today"}, write::Dat(u"today"));
    row("Cat, variable", Opcode::Cat, "Dialog_String_Strcat", u"文字列の追加", wide, false,
        write::CatVariable(u"0", u""), {"Combo1=2", "Text1=Name"},
        write::CatVariable(u"2", u"name"));
    // In string kind the text keeps its capitals and blank; only name fields fold them.
    row("Cat, string", Opcode::Cat, "Dialog_String_Strcat", u"文字列の追加", wide, false,
        write::CatVariable(u"0", u""), {"OptionA_2", "Text1=Hi There"},
        write::CatString(u"0", u"Hi There"));
    row("Lr*", Opcode::Lr, "Dialog_String_StrLR", u"文字列の部分編集", QSize(5550, 1710), false,
        write::Lr(u"0", u"左", u"1"), {"Combo1=5", "Combo2=右", "Combo3=99"},
        write::Lr(u"5", u"右", u"99"));
    row("Len", Opcode::Len, "Dialog_String_Strlen", u"文字列の長さを取得", wide, false,
        write::Len(u"0", u""), {"Combo1=1", "Text1=len"}, write::Len(u"1", u"len"));
    row("SV*", Opcode::SV, "Dialog_String_StrVal", u"文字列・数値の変換", narrow, false,
        write::SV(u""), {"Text1=x"}, write::SV(u"x"));
    row("Och", Opcode::Och, "Dialog_Inkey_OutChr", u"文字の自動入力", lowNarrow, false,
        write::Och(u"0"), {"Combo1=Z"}, write::Och(u"Z"));
    // Ost raises small letters to capitals, so "ab1" is written as AB1.
    row("Ost", Opcode::Ost, "Dialog_Inkey_OutStr", u"文字列の自動入力", lowNarrow, false,
        write::Ost(u""), {"Text1=ab1"}, write::Ost(u"AB1"));
    row("Osp", Opcode::Osp, "Dialog_Inkey_OutSp", u"特殊キーの自動入力", lowNarrow, false,
        write::Osp(u"0x08 : BackSpace"), {"Combo1=0xF4 : 半角切替"},
        write::Osp(u"0xF4 : 半角切替"));
    // Dialogs without steps show their complete line on opening, and OK appends it unchanged.
    row("Dst", Opcode::Dst, "Dialog_Window_Destroy", u"アクティブウインドウの破棄", lowNarrow,
        false, write::Dst(), {}, write::Dst());
    row("Cls", Opcode::Cls, "Dialog_Clip_Send", u"クリップボードへ文字列を送信", lowNarrow, false,
        write::Cls(u"0"), {"Combo1=7"}, write::Cls(u"7"));
    // Bin opens in its read form; the next row's OptionC_1 switches it to the write form with the
    // same fields.
    row("Bin, read form", Opcode::Bin, "Dialog_Disk_Bin", u"バイナリ操作", widest, true,
        write::BinRead(u"0", u"", u""), {"Combo1=1", "Text1=Pos", "Text2=val"},
        write::BinRead(u"1", u"pos", u"val"));
    row("Bin, write form", Opcode::Bin, "Dialog_Disk_Bin", u"バイナリ操作", widest, true,
        write::BinRead(u"0", u"", u""), {"Text1=pos", "OptionC_1", "Text2=val"},
        write::BinWrite(u"0", u"pos", u"val"));
    row("Sht", Opcode::Sht, "Dialog_Hard_Shutdown", u"パソコンの電源を落とす", lowNarrow, false,
        write::Sht(), {}, write::Sht());
    row("Fin", Opcode::Fin, "Dialog_Window_End", u"アプリケーションの終了", QSize(4110, 1710), true,
        write::Fin(), {}, write::Fin());
}

void DialogsTest::composesItsLine() {
    QFETCH(int, opcode);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, fixedPlace);
    QFETCH(QString, initial);
    QFETCH(QStringList, steps);
    QFETCH(QString, line);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Not modal, so the main window and other dialogs stay usable while this one is open.
    QVERIFY(!dialog->isModal());
    // Every dialog is a child of the main window, which is how the tests find them with
    // findChildren.
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(&e.window));
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->windowTitle(), caption);
    // The declared width is the least: a dialog grows where its texts need more room.
    QVERIFY(dialog->width() >= twips::toPixels(client.width()));
    QCOMPARE(dialog->height(), twips::toPixels(client.height()));
    // Dialogs marked fixedPlace open with their top-left corner at 2760 by 3675 twips.
    if (fixedPlace)
        QCOMPARE(dialog->geometry().topLeft(),
                 QPoint(twips::toPixels(2760), twips::toPixels(3675)));

    auto* preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("TextAdd"));
    QVERIFY(preview);
    // The preview shows the line but cannot be typed into.
    QVERIFY(preview->isReadOnly());
    QCOMPARE(preview->toPlainText(), initial);
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral(u"ｷｬﾝｾﾙ"));
    auto* okButton = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
    QVERIFY(okButton);
    QCOMPARE(okButton->text(), QStringLiteral("OK"));
    // OK is the default button, so Enter in a field acts as OK;
    // okAppendsInClickOrderAndKeepsTheDialog relies on this.
    QVERIFY(okButton->isDefault());

    // The failure flag is checked after apply, because a failed step returns only from apply.
    apply(dialog, steps);
    if (QTest::currentTestFailed())
        return;
    // The preview follows the fields as they change, so it already shows the final line before OK.
    QCOMPARE(preview->toPlainText(), line);
    // Zero beeps shows that no typed character and no pick was refused.
    QCOMPARE(e.beeps, 0);

    // One click appends exactly one line, and the dialog stays open with its preview unchanged,
    // ready for another OK.
    QTest::mouseClick(okButton, Qt::LeftButton);
    QCOMPARE(e.lines(), QStringList{line});
    QCOMPARE(e.beeps, 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(preview->toPlainText(), line);
}

// Every list is filled at opening with its entries in order and its default selected, and takes
// no typed text.
void DialogsTest::listsOpenWithTheirEntries_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("selected");

    // count, first and last describe the whole list in order; selected is the entry current on
    // opening.
    const auto row = [](const char* tag, Opcode op, const char* list, int count,
                        const char16_t* first, const char16_t* last, const char16_t* selected) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(list) << count
                           << QString::fromUtf16(first) << QString::fromUtf16(last)
                           << QString::fromUtf16(selected);
    };
    // 2001 entries are the integers from -1000 to 1000 inclusive, with 0 selected.
    row("Inc amounts", Opcode::Inc, "Combo1", 2001, u"-1000", u"1000", u"0");
    row("Psh keep rows", Opcode::Psh, "Combo1", 16, u"0", u"15", u"0");
    row("Pop keep rows", Opcode::Pop, "Combo1", 16, u"0", u"15", u"0");
    row("Cal operators", Opcode::Cal, "Combo1", 5, u"＋", u"％", u"＋");
    row("Clk buttons", Opcode::Clk, "Combo1", 2, u"左ボタン", u"右ボタン", u"左ボタン");
    row("If* comparisons", Opcode::If, "Combo1", 6, u"＝", u"＞", u"＝");
    row("Cat keep rows", Opcode::Cat, "Combo1", 16, u"0", u"15", u"0");
    row("Lr* keep rows", Opcode::Lr, "Combo1", 16, u"0", u"15", u"0");
    row("Lr* sides", Opcode::Lr, "Combo2", 2, u"左", u"右", u"左");
    // 99 entries, counting from 1 to 99.
    row("Lr* counts", Opcode::Lr, "Combo3", 99, u"1", u"99", u"1");
    row("Len keep rows", Opcode::Len, "Combo1", 16, u"0", u"15", u"0");
    // 36 entries: ten digits and twenty-six capitals, from 0 to Z.
    row("Och characters", Opcode::Och, "Combo1", 36, u"0", u"Z", u"0");
    row("Osp special keys", Opcode::Osp, "Combo1", 34, u"0x08 : BackSpace", u"0xF4 : 半角切替",
        u"0x08 : BackSpace");
    row("Cls keep rows", Opcode::Cls, "Combo1", 16, u"0", u"15", u"0");
    row("Bin keep rows", Opcode::Bin, "Combo1", 16, u"0", u"15", u"0");
}

void DialogsTest::listsOpenWithTheirEntries() {
    QFETCH(int, opcode);
    QFETCH(QString, list);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, selected);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    auto* combo = dialog->findChild<QComboBox*>(list);
    QVERIFY(combo);
    // The list is not editable, so typed text never becomes an entry.
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), count);
    QCOMPARE(combo->itemText(0), first);
    QCOMPARE(combo->itemText(count - 1), last);
    QCOMPARE(combo->currentText(), selected);
    // Entries are written without leading zeros or blanks; the character list skips ":" to "@".
    QCOMPARE(combo->findText(QStringLiteral("01")), -1);
    QCOMPARE(combo->findText(QStringLiteral(":")), -1);
    QCOMPARE(combo->findText(QStringLiteral("@")), -1);
}

// The frame "入力種別" under a field: three options, kind 0 chosen, only the allowed ones
// enabled.
void DialogsTest::kindGroups_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("option");
    // One digit per kind, in the order name, number, string. For example, "101" for Cat enables
    // name and string and disables number.
    QTest::addColumn<QString>("enabled");  // one digit per kind

    const auto row = [](Opcode op, const char* frame, const char* option, const char* enabled) {
        // The row tag joins the dialog's name with the frame, such as "Dialog_VarCTRL_Mov FrameB",
        // so the two Mov rows stay apart.
        const QString tag = QStringLiteral("%1 %2").arg(
            QString::fromLatin1(commandInfo(op).dialog.data()), QString::fromLatin1(frame));
        QTest::newRow(qPrintable(tag))
            << static_cast<int>(op) << QString::fromLatin1(frame) << QString::fromLatin1(option)
            << QString::fromLatin1(enabled);
    };
    row(Opcode::Var, "FrameA", "OptionA", "100");
    row(Opcode::Mov, "FrameA", "OptionA", "100");
    row(Opcode::Mov, "FrameB", "OptionB", "111");
    row(Opcode::Inc, "FrameA", "OptionA", "100");
    row(Opcode::Psh, "FrameA", "OptionA", "100");
    // The frame's name and its options' prefix need not match: Pop's frame is Frame1 while its
    // options are OptionA_0 to OptionA_2.
    row(Opcode::Pop, "Frame1", "OptionA", "100");
    row(Opcode::Swp, "FrameA", "OptionA", "100");
    row(Opcode::Swp, "FrameB", "OptionB", "100");
    row(Opcode::Abs, "FrameA", "OptionA", "100");
    row(Opcode::Neg, "FrameA", "OptionA", "100");
    row(Opcode::Cal, "FrameA", "OptionA", "110");
    row(Opcode::Cal, "FrameB", "OptionB", "110");
    row(Opcode::Cal, "FrameC", "OptionC", "100");
    row(Opcode::Pos, "FrameA", "OptionA", "110");
    row(Opcode::Pos, "FrameB", "OptionB", "110");
    row(Opcode::If, "FrameA", "OptionA", "100");
    row(Opcode::If, "FrameB", "OptionB", "111");
    row(Opcode::Wai, "FrameA", "OptionA", "110");
    row(Opcode::Tim, "FrameA", "OptionA", "100");
    row(Opcode::Dat, "FrameA", "OptionA", "100");
    row(Opcode::Cat, "FrameA", "OptionA", "101");
    row(Opcode::Len, "FrameA", "OptionA", "100");
    row(Opcode::SV, "FrameA", "OptionA", "100");
    row(Opcode::Bin, "FrameA", "OptionA", "100");
    row(Opcode::Bin, "FrameB", "OptionB", "100");
}

void DialogsTest::kindGroups() {
    QFETCH(int, opcode);
    QFETCH(QString, frame);
    QFETCH(QString, option);
    QFETCH(QString, enabled);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    auto* box = dialog->findChild<QGroupBox*>(frame);
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral(u"入力種別"));
    // The captions of kinds 0, 1 and 2 in that order, matching the digit positions of enabled.
    const QStringList captions{QStringLiteral(u" ab ：変数名"), QStringLiteral(u" 12 ：数値"),
                               QStringLiteral(u"\"ab\"：文字列")};
    for (int k = 0; k < 3; ++k) {
        // For example, option "OptionB" and k 1 give "OptionB_1". The search runs inside the frame
        // only, so the option must sit in that frame.
        const QString name = QStringLiteral("%1_%2").arg(option).arg(k);
        auto* button = box->findChild<QRadioButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), captions[k]);
        QCOMPARE(button->isEnabled(), enabled[k] == u'1');
        // Only kind 0 is checked on opening, even where it is the only one enabled.
        QCOMPARE(button->isChecked(), k == 0);
    }
}

void DialogsTest::keyFilters_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");  // the option to choose first, if any
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    // beeps counts refused characters. -1 leaves the count unchecked, as in the rows where typing
    // runs past the length limit.
    QTest::addColumn<int>("beeps");  // -1: not looked at

    const auto row = [](const char* tag, Opcode op, const char* field, const char* kind,
                        const QString& keys, const QString& kept, int beeps) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(field)
                           << QString::fromLatin1(kind) << keys << kept << beeps;
    };
    // Names of variables and labels: small letters only.
    row("name: capitals become small letters", Opcode::Var, "Text1", "", "Abc", "abc", 0);
    row("name: a digit is refused", Opcode::Var, "Text1", "", "ab1", "ab", 1);
    // Underscore and blank are each refused with a beep, so "a_ b" keeps "ab" and beeps twice.
    row("name: underscore and blank are refused", Opcode::Var, "Text1", "", "a_ b", "ab", 2);
    // Six refused characters give six beeps; only the leading a is kept.
    row("name: punctuation and delimiters are refused", Opcode::Dat, "Text1", "", "a-.,\"[]", "a",
        6);
    row("name: Japanese is refused", Opcode::Tim, "Text1", "", QStringLiteral(u"aあ"), "a", 1);
    // "\b" arrives as Backspace, which deletes the last letter without a beep.
    row("name: Backspace still deletes", Opcode::Var, "Text1", "", "abc\b", "ab", 0);
    row("name: at most 10 characters", Opcode::Abs, "Text1", "", "abcdefghijkl", "abcdefghij", -1);
    row("label name: digit and blank refused", Opcode::Lbl, "Text1", "", "Loop 1", "loop", 2);
    row("jump label: digit refused", Opcode::Jmp, "Text1", "", "a9", "a", 1);
    row("Swp second name", Opcode::Swp, "Text2", "", "B2", "b", 1);
    row("Cal result takes names only", Opcode::Cal, "Text3", "OptionA_1", "x1", "x", 1);
    row("If* label takes names only", Opcode::If, "Text3", "OptionB_1", "L1", "l", 1);
    row("Bin position takes names only", Opcode::Bin, "Text1", "", "p9", "p", 1);
    // Pos Text1 starts in name kind, so no option is chosen and the name rules apply.
    row("Pos name kind: digit refused, capital folded", Opcode::Pos, "Text1", "", "X1", "x", 1);
    // Numbers: digits only.
    row("number: minus and point are refused", Opcode::Wai, "Text1", "OptionA_1", "-1.5", "15", 2);
    row("number: leading zeros are kept", Opcode::Wai, "Text1", "OptionA_1", "007", "007", 0);
    row("number: a letter is refused", Opcode::Cal, "Text1", "OptionA_1", "12a", "12", 1);
    row("number: a blank is refused", Opcode::Pos, "Text2", "OptionB_1", "1 0", "10", 1);
    row("number: Backspace still deletes", Opcode::Mov, "Text2", "OptionB_1", "12\b", "1", 0);
    // Strings: anything but the delimiters.
    row("string: quote and brackets are refused", Opcode::Mov, "Text2", "OptionB_2", "a\"b[c]d",
        "abcd", 3);
    row("string: blanks, capitals, digits and punctuation are kept", Opcode::Mov, "Text2",
        "OptionB_2", " Hello, World 1! ", " Hello, World 1! ", 0);
    row("string: Japanese is kept", Opcode::Cat, "Text1", "OptionA_2",
        QStringLiteral(u"日本語 テキスト"), QStringLiteral(u"日本語 テキスト"), 0);
    row("string: If* right operand", Opcode::If, "Text2", "OptionB_2", "x[y]", "xy", 2);
    // Ost: capitals and digits.
    row("Ost: small letters become capitals, digits kept", Opcode::Ost, "Text1", "", "abc1", "ABC1",
        0);
    row("Ost: blank and minus are refused", Opcode::Ost, "Text1", "", "A -B", "AB", 2);
    row("Ost: Japanese is refused", Opcode::Ost, "Text1", "", QStringLiteral(u"Aア"), "A", 1);
    row("Ost: Backspace still deletes", Opcode::Ost, "Text1", "", "AB\b", "A", 0);
    // 130 small letters become 128 capitals: two are cut by the limit, and the rest are raised.
    row("Ost: at most 128 characters", Opcode::Ost, "Text1", "", repeated(u'a', 130),
        repeated(u'A', 128), -1);
}

void DialogsTest::keyFilters() {
    QFETCH(int, opcode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(int, beeps);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    // The filter depends on the kind chosen at that moment, so the kind is set before any key.
    if (!kind.isEmpty())
        choose(dialog, kind);
    // The fetched QString named field hides the helper, so the helper is reached through the
    // global scope.
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    type(edit, keys);
    QCOMPARE(edit->text(), kept);
    if (beeps >= 0)
        QCOMPARE(e.beeps, beeps);
}

// The fields without a fixed maximum are cut back to 10 characters on the key release, except
// in string kind.
void DialogsTest::lengthCut_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("beeps");
    // line is the preview after typing, built from the text that is left once the cut has run.
    QTest::addColumn<QString>("line");  // the preview, rebuilt from what is left

    const auto row = [](const char* tag, Opcode op, const char* field, const char* kind,
                        const char* keys, const char* kept, int beeps, const QString& line) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(field)
                           << QString::fromLatin1(kind) << QString::fromLatin1(keys)
                           << QString::fromLatin1(kept) << beeps << line;
    };
    const QChar equal(u'＝');
    // The eleventh letter is cut on its release and counts as one beep, leaving ten letters in
    // both the field and the preview.
    row("Mov name: an 11th letter is cut", Opcode::Mov, "Text2", "", "abcdefghijk", "abcdefghij", 1,
        write::MovVariable(u"", u"abcdefghij"));
    row("Mov name: 10 letters stay", Opcode::Mov, "Text2", "", "abcdefghij", "abcdefghij", 0,
        write::MovVariable(u"", u"abcdefghij"));
    row("Mov number: an 11th digit is cut", Opcode::Mov, "Text2", "OptionB_1", "12345678901",
        "1234567890", 1, write::MovNumber(u"", u"1234567890"));
    // String kind has no cut, so fourteen letters stay and nothing beeps.
    row("Mov string: a long text stays", Opcode::Mov, "Text2", "OptionB_2", "abcdefghijklmn",
        "abcdefghijklmn", 0, write::MovString(u"", u"abcdefghijklmn"));
    row("Cat name: an 11th letter is cut", Opcode::Cat, "Text1", "", "abcdefghijk", "abcdefghij", 1,
        write::CatVariable(u"0", u"abcdefghij"));
    row("Cat string: a long text stays", Opcode::Cat, "Text1", "OptionA_2", "abcdefghijk",
        "abcdefghijk", 0, write::CatString(u"0", u"abcdefghijk"));
    row("If* name: an 11th letter is cut", Opcode::If, "Text2", "", "abcdefghijk", "abcdefghij", 1,
        write::If(u"", equal, u"abcdefghij", u""));
    row("If* number: an 11th digit is cut", Opcode::If, "Text2", "OptionB_1", "98765432101",
        "9876543210", 1, write::If(u"", equal, u"9876543210", u""));
    // The kept string reaches the If preview inside quotes, like a typed string.
    row("If* string: a long text stays", Opcode::If, "Text2", "OptionB_2", "abcdefghijkl",
        "abcdefghijkl", 0, write::If(u"", equal, u"\"abcdefghijkl\"", u""));
}

void DialogsTest::lengthCut() {
    QFETCH(int, opcode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(int, beeps);
    QFETCH(QString, line);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    if (!kind.isEmpty())
        choose(dialog, kind);
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    type(edit, keys);
    QCOMPARE(edit->text(), kept);
    // Exactly one beep for a cut and none when nothing was cut, as the rows state.
    QCOMPARE(e.beeps, beeps);
    QCOMPARE(shownPreview(dialog), line);
}

// A held key repeats presses without releases, so the text can outgrow the cut until OK, which
// cuts it before the line is built.
void DialogsTest::okCutsWhatAHeldKeyTyped() {
    Editor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::Mov);
    apply(dialog, {"Text1=t"});
    QLineEdit* text2 = field(dialog, QStringLiteral("Text2"));
    QVERIFY(text2);
    // keyPress without keyRelease, as a held key repeats. The cut runs on release, so the field
    // holds twelve z's at this point.
    for (int i = 0; i < 12; ++i)
        QTest::keyPress(text2, 'z');
    QCOMPARE(text2->text(), repeated(u'z', 12));

    // OK cuts the text to ten characters before building the line. The field, the preview and the
    // single appended line all show the cut text.
    clickButton(dialog, "OKButton");
    const QString line = write::MovVariable(u"t", repeated(u'z', 10));
    QCOMPARE(e.lines(), QStringList{line});
    QCOMPARE(text2->text(), repeated(u'z', 10));
    QCOMPARE(shownPreview(dialog), line);
    // The cut made by OK beeps once, as a cut on release would.
    QCOMPARE(e.beeps, 1);
}

// Choosing another kind empties the field it governs (and only that one) and rebuilds; Bin's
// read/write pair only changes the form of the line.
void DialogsTest::choosingAKindEmptiesItsField_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("option");
    // An empty name means that no field is emptied, as for Bin's read and write forms.
    QTest::addColumn<QString>("emptied");  // empty: none
    QTest::addColumn<QString>("line");

    const QChar plus(u'＋');
    const QChar equal(u'＝');
    // An empty field in number kind is shown as 0 in the preview.
    QTest::newRow("Mov string to number shows 0")
        << static_cast<int>(Opcode::Mov) << QStringList{"Text1=t", "OptionB_2", "Text2=Some text"}
        << "OptionB_1"
        << "Text2" << write::MovNumber(u"t", u"0");
    QTest::newRow("Mov name to string shows two quotes")
        << static_cast<int>(Opcode::Mov) << QStringList{"Text1=t", "Text2=abc"} << "OptionB_2"
        << "Text2" << write::MovString(u"t", u"");
    QTest::newRow("Cal left operand")
        << static_cast<int>(Opcode::Cal) << QStringList{"Text1=ab", "Text2=cd", "Text3=r"}
        << "OptionA_1"
        << "Text1" << write::Cal(u"", plus, u"cd", u"r");
    QTest::newRow("Cal right operand")
        << static_cast<int>(Opcode::Cal) << QStringList{"Text1=ab", "Text2=cd", "Text3=r"}
        << "OptionB_1"
        << "Text2" << write::Cal(u"ab", plus, u"", u"r");
    QTest::newRow("Pos x") << static_cast<int>(Opcode::Pos) << QStringList{"Text1=x", "Text2=y"}
                           << "OptionA_1"
                           << "Text1" << write::Pos(u"", u"y");
    QTest::newRow("Pos y") << static_cast<int>(Opcode::Pos) << QStringList{"Text1=x", "Text2=y"}
                           << "OptionB_1"
                           << "Text2" << write::Pos(u"x", u"");
    QTest::newRow("Wai") << static_cast<int>(Opcode::Wai) << QStringList{"Text1=ms"} << "OptionA_1"
                         << "Text1" << write::Wai(u"");
    QTest::newRow("Cat") << static_cast<int>(Opcode::Cat) << QStringList{"Combo1=3", "Text1=name"}
                         << "OptionA_2"
                         << "Text1" << write::CatString(u"3", u"");
    // Changing the kind also puts the comparison list back on its default sign, shown by the equal
    // sign where the steps had picked another.
    QTest::newRow("If* selects the equal sign again")
        << static_cast<int>(Opcode::If) << QStringList{"Text1=a", "Combo1=＞", "Text2=b", "Text3=l"}
        << "OptionB_1"
        << "Text2" << write::If(u"a", equal, u"", u"l");
    QTest::newRow("If* string back to name")
        << static_cast<int>(Opcode::If)
        << QStringList{"Text1=a", "OptionB_2", "Text2=s", "Combo1=≠", "Text3=l"} << "OptionB_0"
        << "Text2" << write::If(u"a", equal, u"", u"l");
    // OptionC only switches between the read and write forms; both fields keep their text.
    QTest::newRow("Bin write form keeps both fields")
        << static_cast<int>(Opcode::Bin) << QStringList{"Text1=p", "Text2=v"} << "OptionC_1"
        << "" << write::BinWrite(u"0", u"p", u"v");
    QTest::newRow("Bin read form again keeps both fields")
        << static_cast<int>(Opcode::Bin) << QStringList{"Text1=p", "OptionC_1", "Text2=v"}
        << "OptionC_0"
        << "" << write::BinRead(u"0", u"p", u"v");
}

void DialogsTest::choosingAKindEmptiesItsField() {
    QFETCH(int, opcode);
    QFETCH(QStringList, steps);
    QFETCH(QString, option);
    QFETCH(QString, emptied);
    QFETCH(QString, line);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    apply(dialog, steps);
    if (QTest::currentTestFailed())
        return;
    // Every line edit's text is recorded by name before the click, including read-only ones.
    QMap<QString, QString> before;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        before.insert(edit->objectName(), edit->text());

    choose(dialog, option);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(fieldText(dialog, it.key()), it.key() == emptied ? QString() : it.value());
    QCOMPARE(shownPreview(dialog), line);
    // A kind change is not a refused key, so it must not beep.
    QCOMPARE(e.beeps, 0);
}

// A value typed under one kind never survives into another: neither Ctrl+Z nor the context
// menu's undo brings back what the kind change emptied.
void DialogsTest::aKindChangeCannotBeUndone_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("how");

    // how is either "Ctrl+Z" for the key or "menu" for the context menu's undo entry.
    QTest::newRow("Mov string to name, menu")
        << static_cast<int>(Opcode::Mov) << QStringList{"OptionB_2", "Text2=Hello World"} << "Text2"
        << "OptionB_0"
        << "menu";
    QTest::newRow("Mov name to string, Ctrl+Z")
        << static_cast<int>(Opcode::Mov) << QStringList{"Text2=abc"} << "Text2"
        << "OptionB_2"
        << "Ctrl+Z";
    QTest::newRow("If* string to number, menu")
        << static_cast<int>(Opcode::If) << QStringList{"OptionB_2", "Text2=x y"} << "Text2"
        << "OptionB_1"
        << "menu";
    QTest::newRow("Cat string to name, menu")
        << static_cast<int>(Opcode::Cat) << QStringList{"OptionA_2", "Text1=Hi!"} << "Text1"
        << "OptionA_0"
        << "menu";
    // Wai opens in name kind, so "ms" is typed as a name before switching to number.
    QTest::newRow("Wai name to number, menu")
        << static_cast<int>(Opcode::Wai) << QStringList{"Text1=ms"} << "Text1"
        << "OptionA_1"
        << "menu";
}

void DialogsTest::aKindChangeCannotBeUndone() {
    QFETCH(int, opcode);
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QString, option);
    QFETCH(QString, how);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    apply(dialog, steps);
    choose(dialog, option);
    if (QTest::currentTestFailed())
        return;
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    // The kind change has emptied the field; the preview is recorded at this point for comparison
    // after the undo.
    QCOMPARE(edit->text(), QString());
    const QString preview = shownPreview(dialog);

    if (how == QStringLiteral("Ctrl+Z")) {
        // A Ctrl combination types its control character, as the window system delivers it.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Z, QString(QChar(0x1a)),
                            Qt::ControlModifier);
    } else {
        // The Undo entry is found through the field's context menu, triggered, and the menu is
        // then closed.
        QAction* undo = contextMenuEntry(edit, QKeySequence::Undo);
        QVERIFY(undo);
        undo->trigger();
        closeContextMenu();
    }
    // After the undo attempt, both the field and the preview must be as the kind change left them.
    QCOMPARE(edit->text(), QString());
    QCOMPARE(shownPreview(dialog), preview);
}

// Text composed by an input method passes the same filter as typed characters.
void DialogsTest::inputMethodTextIsFiltered_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("kept");

    QTest::newRow("string kind keeps Japanese")
        << static_cast<int>(Opcode::Mov) << "Text2"
        << "OptionB_2" << QStringLiteral(u"日本語") << QStringLiteral(u"日本語");
    QTest::newRow("string kind drops the delimiters")
        << static_cast<int>(Opcode::Cat) << "Text1"
        << "OptionA_2" << QStringLiteral(u"日\"本[語]") << QStringLiteral(u"日本語");
    // Japanese is dropped from a name field while the ASCII letter in the same commit is kept.
    QTest::newRow("name field takes no Japanese") << static_cast<int>(Opcode::Var) << "Text1"
                                                  << "" << QStringLiteral(u"あa") << "a";
    QTest::newRow("Ost takes no Japanese") << static_cast<int>(Opcode::Ost) << "Text1"
                                           << "" << QStringLiteral(u"ア") << "";
}

void DialogsTest::inputMethodTextIsFiltered() {
    QFETCH(int, opcode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, commit);
    QFETCH(QString, kept);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    if (!kind.isEmpty())
        choose(dialog, kind);
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    // An event carrying only a commit string delivers the composed text in one piece, without
    // preedit text.
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(edit, &event);
    QCOMPARE(edit->text(), kept);
    // A beep is expected exactly when the commit was changed. For example, "あa" keeps "a" and must
    // beep, while a kept "日本語" must not.
    QCOMPARE(e.beeps > 0, kept != commit);
}

// In string kind If* compares only with "＝" and "≠"; an order sign snaps back to "＝".
void DialogsTest::comparisonRule_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("selected");

    QTest::newRow("string: ≦ snaps back")
        << "OptionB_2" << QStringLiteral(u"≦") << QStringLiteral(u"＝");
    QTest::newRow("string: ＜ snaps back")
        << "OptionB_2" << QStringLiteral(u"＜") << QStringLiteral(u"＝");
    QTest::newRow("string: ＞ snaps back")
        << "OptionB_2" << QStringLiteral(u"＞") << QStringLiteral(u"＝");
    QTest::newRow("string: ≠ stays") << "OptionB_2" << QStringLiteral(u"≠") << QStringLiteral(u"≠");
    QTest::newRow("number: ≦ stays") << "OptionB_1" << QStringLiteral(u"≦") << QStringLiteral(u"≦");
    QTest::newRow("name: ＞ stays")
        << "OptionB_0" << QStringLiteral(u"＞") << QStringLiteral(u"＞");
}

void DialogsTest::comparisonRule() {
    QFETCH(QString, kind);
    QFETCH(QString, picked);
    QFETCH(QString, selected);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::If);
    // Name kind is chosen on opening, so that row clicks nothing.
    if (kind != QStringLiteral("OptionB_0"))
        choose(dialog, kind);
    // The fields are filled after the kind is chosen, because choosing a kind empties Text2.
    apply(dialog, {"Text1=a", "Text2=b", "Text3=l"});
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
    QVERIFY(combo);
    // The pick goes through the popup like a user's, so the snap-back has to act on a real choice.
    pick(combo, picked);
    QCOMPARE(combo->currentText(), selected);
    // The preview must hold the left operand a directly followed by the sign now selected, so the
    // line agrees with the list.
    QVERIFY2(shownPreview(dialog).contains(QStringLiteral("a%1").arg(selected)),
             qPrintable(shownPreview(dialog)));
}

// Ctrl, the menu key and the right button empty the clipboard and say so, on every text field of
// a dialog (the locked pointer display included), and nowhere else.
void DialogsTest::clipboardGuard_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("clears");

    const auto row = [](const char* tag, Opcode op, const char* control, const char* trigger,
                        bool clears) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(control)
                           << QString::fromLatin1(trigger) << clears;
    };
    row("Ctrl in a name field", Opcode::Var, "Text1", "Ctrl", true);
    row("Ctrl with Shift and Alt held", Opcode::Mov, "Text2", "Ctrl+Shift+Alt", true);
    row("menu key", Opcode::Cal, "Text3", "Menu", true);
    row("right button", Opcode::If, "Text2", "RightButton", true);
    // Pos's Text3 is the read-only pointer display, and the guard covers it like any other text
    // field.
    row("Ctrl in the pointer display", Opcode::Pos, "Text3", "Ctrl", true);
    row("right button on the pointer display", Opcode::Pos, "Text3", "RightButton", true);
    row("menu key in Ost", Opcode::Ost, "Text1", "Menu", true);
    // X11 asks for the context menu before it delivers the key, which then goes to the menu.
    row("menu key as X11 sends it", Opcode::Mov, "Text1", "MenuRequestFirst", true);
    row("menu key, the request after the key", Opcode::Var, "Text1", "MenuKeyFirst", true);
    row("right button on Bin's second field", Opcode::Bin, "Text2", "RightButton", true);
    // The preview is a text box, not a field, and is left alone by the guard.
    row("Ctrl in the preview", Opcode::Var, "TextAdd", "Ctrl", false);
    row("right button on the preview", Opcode::Var, "TextAdd", "RightButton", false);
    row("Ctrl on a list", Opcode::Inc, "Combo1", "Ctrl", false);
    row("menu key on a list", Opcode::Inc, "Combo1", "Menu", false);
    row("Shift in a field", Opcode::Var, "Text1", "Shift", false);
    row("left button on a field", Opcode::Var, "Text1", "LeftButton", false);
}

void DialogsTest::clipboardGuard() {
    QFETCH(int, opcode);
    QFETCH(QString, control);
    QFETCH(QString, trigger);
    QFETCH(bool, clears);

    Editor e;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Something is placed on the clipboard before the dialog opens, so an empty clipboard
    // afterwards can only come from the trigger.
    clipboard->setText(QStringLiteral("secret"));
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    QWidget* widget = dialog->findChild<QWidget*>(control);
    QVERIFY(widget);
    // A text box takes its mouse presses on its viewport.
    QWidget* mouseTarget = widget;
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        mouseTarget = text->viewport();

    // Each trigger is sent to the control by name; an unknown trigger fails the row instead of
    // testing nothing.
    if (trigger == QStringLiteral("Ctrl"))
        QTest::keyClick(widget, Qt::Key_Control);
    else if (trigger == QStringLiteral("Ctrl+Shift+Alt"))
        QTest::keyClick(widget, Qt::Key_Control, Qt::ShiftModifier | Qt::AltModifier);
    else if (trigger == QStringLiteral("Menu"))
        QTest::keyClick(widget, Qt::Key_Menu);
    else if (trigger == QStringLiteral("MenuRequestFirst"))
        menuKeyAsTheWindowSystemSendsIt(widget, MenuKeyOrder::RequestFirst);
    else if (trigger == QStringLiteral("MenuKeyFirst"))
        menuKeyAsTheWindowSystemSendsIt(widget, MenuKeyOrder::KeyFirst);
    else if (trigger == QStringLiteral("Shift"))
        QTest::keyClick(widget, Qt::Key_Shift);
    else if (trigger == QStringLiteral("RightButton"))
        QTest::mouseClick(mouseTarget, Qt::RightButton);
    else if (trigger == QStringLiteral("LeftButton"))
        QTest::mouseClick(mouseTarget, Qt::LeftButton);
    else
        QFAIL(qPrintable(trigger));

    // A clearing trigger must both empty the clipboard and show the message exactly once. The
    // other triggers leave both the clipboard and the messages as they were.
    if (clears) {
        QCOMPARE(clipboard->text(), QString());
        QCOMPARE(e.boxes.messages, QStringList{kClipboardCleared});
    } else {
        QCOMPARE(clipboard->text(), QStringLiteral("secret"));
        QCOMPARE(e.boxes.messages, QStringList());
    }
    // No trigger appends a line.
    QCOMPARE(e.lines(), QStringList());
    // The right button and the menu key may have opened a context menu, which is closed here.
    closeContextMenu();
}

// No way of pasting brings the clipboard into a field, even one in string kind that would take
// the characters: a paste would pass by the key filter.
void DialogsTest::noPasteIntoAField_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Shift+Insert") << "Shift+Insert";
    QTest::newRow("Ctrl+V") << "Ctrl+V";
    QTest::newRow("middle button") << "MiddleButton";
    QTest::newRow("context menu") << "menu";
}

void DialogsTest::noPasteIntoAField() {
    QFETCH(QString, how);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::Mov);
    // String kind would accept every letter of "pasted", so an empty field shows that the paste
    // was blocked, not filtered.
    choose(dialog, QStringLiteral("OptionB_2"));
    QLineEdit* text2 = field(dialog, QStringLiteral("Text2"));
    QVERIFY(text2);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("pasted"));
    // Where a selection clipboard exists, the middle button pastes from it, so it is filled as
    // well.
    if (clipboard->supportsSelection())
        clipboard->setText(QStringLiteral("pasted"), QClipboard::Selection);

    if (how == QStringLiteral("Shift+Insert"))
        QTest::keyClick(text2, Qt::Key_Insert, Qt::ShiftModifier);
    else if (how == QStringLiteral("Ctrl+V"))
        QTest::keyClick(text2, Qt::Key_V, Qt::ControlModifier);
    else if (how == QStringLiteral("MiddleButton"))
        QTest::mouseClick(text2, Qt::MiddleButton);
    else {
        // The right button empties the clipboard, but a clipboard manager (or another program)
        // may fill it again before the menu opens.
        QTest::mouseClick(text2, Qt::RightButton);
        // The clipboard is filled again after the right click has emptied it, so the menu's Paste
        // has something to paste.
        clipboard->setText(QStringLiteral("pasted"));
        QAction* paste = contextMenuEntry(text2, QKeySequence::Paste);
        QVERIFY(paste);
        paste->trigger();
        closeContextMenu();
    }

    // The field stays empty and the preview keeps the empty string form.
    QCOMPARE(text2->text(), QString());
    QCOMPARE(shownPreview(dialog), write::MovString(u"", u""));
}

// OK with an empty required field beeps and changes nothing, whatever the preview shows.
void DialogsTest::okRefusesAnEmptyRequiredField_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("preview");

    const QChar plus(u'＋');
    const QChar equal(u'＝');
    QTest::newRow("Var") << static_cast<int>(Opcode::Var) << QStringList{} << write::Var(u"");
    QTest::newRow("Swp first empty")
        << static_cast<int>(Opcode::Swp) << QStringList{"Text2=b"} << write::Swp(u"", u"b");
    QTest::newRow("Swp second empty")
        << static_cast<int>(Opcode::Swp) << QStringList{"Text1=a"} << write::Swp(u"a", u"");
    // The preview shows 0 for the number, yet the field is empty, and OK goes by the field.
    QTest::newRow("Mov number kind shows 0 but is empty")
        << static_cast<int>(Opcode::Mov) << QStringList{"Text1=t", "OptionB_1"}
        << write::MovNumber(u"t", u"0");
    QTest::newRow("Mov target empty")
        << static_cast<int>(Opcode::Mov) << QStringList{"Text2=s"} << write::MovVariable(u"", u"s");
    QTest::newRow("Inc") << static_cast<int>(Opcode::Inc) << QStringList{"Combo1=7"}
                         << write::Inc(u"", u"7");
    QTest::newRow("Cal result empty")
        << static_cast<int>(Opcode::Cal) << QStringList{"Text1=a", "Text2=b"}
        << write::Cal(u"a", plus, u"b", u"");
    QTest::newRow("Pos y empty") << static_cast<int>(Opcode::Pos) << QStringList{"Text1=x"}
                                 << write::Pos(u"x", u"");
    QTest::newRow("Lbl") << static_cast<int>(Opcode::Lbl) << QStringList{} << write::Lbl(u"");
    QTest::newRow("If* label empty")
        << static_cast<int>(Opcode::If) << QStringList{"Text1=a", "Text2=b"}
        << write::If(u"a", equal, u"b", u"");
    QTest::newRow("If* number kind empty")
        << static_cast<int>(Opcode::If) << QStringList{"Text1=a", "OptionB_1", "Text3=l"}
        << write::If(u"a", equal, u"", u"l");
    QTest::newRow("Wai") << static_cast<int>(Opcode::Wai) << QStringList{"OptionA_1"}
                         << write::Wai(u"");
    // The preview shows an empty string, yet the field is empty, and OK refuses.
    QTest::newRow("Cat string kind shows two quotes but is empty")
        << static_cast<int>(Opcode::Cat) << QStringList{"OptionA_2"} << write::CatString(u"0", u"");
    QTest::newRow("Ost") << static_cast<int>(Opcode::Ost) << QStringList{} << write::Ost(u"");
    QTest::newRow("Bin one field filled")
        << static_cast<int>(Opcode::Bin) << QStringList{"Text1=p", "OptionC_1"}
        << write::BinWrite(u"0", u"p", u"");
}

void DialogsTest::okRefusesAnEmptyRequiredField() {
    QFETCH(int, opcode);
    QFETCH(QStringList, steps);
    QFETCH(QString, preview);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    apply(dialog, steps);
    if (QTest::currentTestFailed())
        return;
    // The preview is checked first, so the test shows that a complete-looking preview does not
    // make OK accept.
    QCOMPARE(shownPreview(dialog), preview);
    QMap<QString, QString> before;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        before.insert(edit->objectName(), edit->text());

    // A refused OK beeps once, appends no line, shows no box, keeps the dialog open, and leaves
    // every field with its text.
    clickButton(dialog, "OKButton");
    QCOMPARE(e.beeps, 1);
    QCOMPARE(e.lines(), QStringList());
    QCOMPARE(e.boxes.messages, QStringList());
    QVERIFY(dialog->isVisible());
    QCOMPARE(shownPreview(dialog), preview);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(fieldText(dialog, it.key()), it.value());
}

// OK (the button, or Enter in a field) appends the line each time and leaves the dialog as it
// was; lines from several dialogs arrive in the order of the clicks.
void DialogsTest::okAppendsInClickOrderAndKeepsTheDialog() {
    Editor e;
    CommandDialog* wait = e.windows->openDialog(Opcode::Wai);
    apply(wait, {"OptionA_1", "Text1=500"});
    CommandDialog* var = e.windows->openDialog(Opcode::Var);
    apply(var, {"Text1=cnt"});
    if (QTest::currentTestFailed())
        return;

    // The three OKs are wait, var, then Enter in wait's field. The lines must come in that order,
    // with wait's line appearing twice.
    clickButton(wait, "OKButton");
    clickButton(var, "OKButton");
    // Enter in a field acts as OK because OK is the default button.
    QTest::keyClick(field(wait, QStringLiteral("Text1")), Qt::Key_Return);

    const QString waitLine = write::Wai(u"500");
    QCOMPARE(e.lines(), (QStringList{waitLine, write::Var(u"cnt"), waitLine}));
    QCOMPARE(e.beeps, 0);
    // After the OKs the dialog keeps its text, its kind and its preview.
    QVERIFY(wait->isVisible());
    QCOMPARE(fieldText(wait, QStringLiteral("Text1")), QStringLiteral("500"));
    QVERIFY(wait->findChild<QRadioButton*>(QStringLiteral("OptionA_1"))->isChecked());
    QCOMPARE(shownPreview(wait), waitLine);
}

// Cancel, Esc and the close box discard the dialog; the next opening starts afresh.
void DialogsTest::cancelDiscardsTheDialog_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("CancelButton") << "CancelButton";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
}

void DialogsTest::cancelDiscardsTheDialog() {
    QFETCH(QString, how);

    Editor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::If);
    // Every part is set away from its default (kind, text and sign), so the reopened dialog shows
    // whether each one was reset.
    apply(dialog, {"Text1=a", "OptionB_2", "Text2=abc", "Combo1=≠", "Text3=l"});
    if (QTest::currentTestFailed())
        return;

    if (how == QStringLiteral("CancelButton"))
        clickButton(dialog, "CancelButton");
    else if (how == QStringLiteral("Esc"))
        QTest::keyClick(field(dialog, QStringLiteral("Text2")), Qt::Key_Escape);
    else
        dialog->close();
    // QTRY_VERIFY keeps processing events until the dialog is gone, so removal need not happen at
    // once.
    QTRY_VERIFY(!e.windows->dialog(Opcode::If));
    QCOMPARE(e.lines(), QStringList());

    // A fresh dialog, not the one that was discarded.
    dialog = e.windows->openDialog(Opcode::If);
    QVERIFY(dialog);
    for (const char* name : {"Text1", "Text2", "Text3"})
        QCOMPARE(fieldText(dialog, QString::fromLatin1(name)), QString());
    QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("OptionB_0"))->isChecked());
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
             QStringLiteral(u"＝"));
    QCOMPARE(shownPreview(dialog), write::If(u"", QChar(u'＝'), u"", u""));
    // The fresh Text2 is a name field again: capitals are folded, digits refused.
    type(field(dialog, QStringLiteral("Text2")), "B1");
    QCOMPARE(fieldText(dialog, QStringLiteral("Text2")), QStringLiteral("b"));
}

// A toolbox button opens its dialog once; pressing it again only brings the same dialog to the
// front with what was typed in it. Several dialogs can be open at once.
void DialogsTest::reopeningAnOpenDialogKeepsIt() {
    Editor e;
    e.windows->showToolbox();
    Toolbox* toolbox = e.windows->toolbox();
    QVERIFY(toolbox);
    // Button 14 opens Wai, as the toolbox rows list.
    auto* waitButton = toolbox->findChild<QPushButton*>(QStringLiteral("Command1_14"));
    QVERIFY(waitButton);

    QTest::mouseClick(waitButton, Qt::LeftButton);
    CommandDialog* wait = e.windows->dialog(Opcode::Wai);
    QVERIFY(wait);
    apply(wait, {"OptionA_1", "Text1=250"});
    if (QTest::currentTestFailed())
        return;

    // A second click returns the same dialog, not a new one. Calling openDialog directly also
    // returns it, and only one CommandDialog exists.
    QTest::mouseClick(waitButton, Qt::LeftButton);
    QCOMPARE(e.windows->dialog(Opcode::Wai), wait);
    QCOMPARE(e.windows->openDialog(Opcode::Wai), wait);
    QCOMPARE(e.window.findChildren<CommandDialog*>().size(), 1);
    QVERIFY(wait->isVisible());
    // The text, the kind and the preview typed before the second click are still there.
    QCOMPARE(fieldText(wait, QStringLiteral("Text1")), QStringLiteral("250"));
    QVERIFY(wait->findChild<QRadioButton*>(QStringLiteral("OptionA_1"))->isChecked());
    QCOMPARE(shownPreview(wait), write::Wai(u"250"));

    // Buttons 0 and 8 open Var and Cal next to Wai, giving three dialogs open at once, all
    // children of the main window.
    QTest::mouseClick(toolbox->findChild<QPushButton*>(QStringLiteral("Command1_0")),
                      Qt::LeftButton);
    QTest::mouseClick(toolbox->findChild<QPushButton*>(QStringLiteral("Command1_8")),
                      Qt::LeftButton);
    QCOMPARE(e.window.findChildren<CommandDialog*>().size(), 3);
    for (Opcode op : {Opcode::Var, Opcode::Cal, Opcode::Wai}) {
        QVERIFY(e.windows->dialog(op));
        QVERIFY(e.windows->dialog(op)->isVisible());
        QCOMPARE(e.windows->dialog(op)->parentWidget(), static_cast<QWidget*>(&e.window));
    }
    QCOMPARE(e.beeps, 0);
    QCOMPARE(e.lines(), QStringList());
}

// The toolbox can be minimised inside the main window; its menu entry brings it back whole.
void DialogsTest::aMinimisedToolboxComesBack() {
    Editor e;
    e.windows->showToolbox();
    Toolbox* toolbox = e.windows->toolbox();
    QVERIFY(toolbox);
    // The toolbox sits in a subwindow of the main window's MDI area; minimising that subwindow is
    // what the menu entry must undo.
    auto* panel = qobject_cast<QMdiSubWindow*>(toolbox->parentWidget());
    QVERIFY(panel);
    panel->showMinimized();
    QVERIFY(panel->isMinimized());

    // Called again while minimised, it restores the subwindow instead of leaving it minimised.
    e.windows->showToolbox();
    QVERIFY(!panel->isMinimized());
    QVERIFY(toolbox->isVisible());
}

// Starting a run closes the toolbox and every dialog, discarding what was typed.
void DialogsTest::aRunClosesTheToolboxAndEveryDialog() {
    Editor e;
    e.windows->showToolbox();
    // Opening a fixed-place dialog such as Fin is included, and every dialog opens.
    for (Opcode op : {Opcode::Var, Opcode::Pos, Opcode::If, Opcode::Fin})
        QVERIFY(e.windows->openDialog(op));
    apply(e.windows->dialog(Opcode::Var), {"Text1=kept"});
    // A line is appended first, so the run has a task to start with.
    e.window.tasks().append(write::Var(u"a"));

    e.window.run();
    // The run asks one question, which RecordingBoxes answers yes, and then it starts.
    QCOMPARE(e.boxes.questions.size(), 1);  // the run was asked for, and started
    QTRY_VERIFY(!e.windows->toolbox());
    for (int i = 0; i < kCommandCount; ++i)
        QTRY_VERIFY2(!e.windows->dialog(opcodeAt(i)), commandInfo(opcodeAt(i)).dialog.data());
    QCOMPARE(e.window.findChildren<CommandDialog*>().size(), 0);

    // Reopening Var gives an empty field and an empty preview; "kept" is gone.
    CommandDialog* var = e.windows->openDialog(Opcode::Var);
    QCOMPARE(fieldText(var, QStringLiteral("Text1")), QString());
    QCOMPARE(shownPreview(var), write::Var(u""));
}

void DialogsTest::toolboxButtons_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("dialog");

    // The tag is the button's object name, such as "Command1_14". top is in twips.
    const auto row = [](int index, const char16_t* caption, int top, const char* dialog) {
        QTest::newRow(qPrintable(QStringLiteral("Command1_%1").arg(index)))
            << index << QString::fromUtf16(caption) << top << QString::fromLatin1(dialog);
    };
    // Tops step by 240 twips within a group, with a larger gap between groups, for example 2040 to
    // 2400 from Cal to Pos.
    row(0, u"変数を準備", 120, "Dialog_VarCTRL_Var");
    row(1, u"変数の値を変更", 360, "Dialog_VarCTRL_Mov");
    row(2, u"変数の値を増減", 600, "Dialog_VarCTRL_Inc");
    row(3, u"変数の値を待避", 840, "Dialog_VarCTRL_Push");
    row(4, u"変数の値を復帰", 1080, "Dialog_VarCTRL_Pop");
    row(5, u"変数の値を入替", 1320, "Dialog_VarCTRL_Swap");
    row(6, u"変数を絶対値に変換", 1560, "Dialog_VarCTRL_Abs");
    row(7, u"変数の正負を切替", 1800, "Dialog_VarCTRL_Neg");
    row(8, u"演算処理", 2040, "Dialog_VarCTRL_Calc");
    row(9, u"ﾏｳｽの座標を変更", 2400, "Dialog_Mouse_Pos");
    row(10, u"ﾏｳｽｸﾘｯｸ", 2640, "Dialog_Mouse_Click");
    row(11, u"ﾗﾍﾞﾙの新規作成", 3000, "Dialog_Goto_Label");
    row(12, u"処理順の変更", 3240, "Dialog_Goto_Jmp");
    row(13, u"条件分岐", 3480, "Dialog_Goto_If");
    row(14, u"待機時間", 3840, "Dialog_Time_Wait");
    row(15, u"現在時刻の取得", 4080, "Dialog_Time_Time");
    row(16, u"現在日付の取得", 4320, "Dialog_Time_Date");
    row(17, u"文字列の追加", 4680, "Dialog_String_Strcat");
    row(18, u"文字列の部分編集", 4920, "Dialog_String_StrLR");
    row(19, u"文字列の長さを取得", 5160, "Dialog_String_Strlen");
    row(20, u"文字列・数値の変換", 5400, "Dialog_String_StrVal");
    row(21, u"文字の自動入力", 5760, "Dialog_Inkey_OutChr");
    row(22, u"文字列の自動入力", 6000, "Dialog_Inkey_OutStr");
    row(23, u"特殊ｷｰの自動入力", 6240, "Dialog_Inkey_OutSp");
    row(24, u"ｱｸﾃｨﾌﾞｳｲﾝﾄﾞｳの破棄", 6600, "Dialog_Window_Destroy");
    row(25, u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ文字列を送信", 6840, "Dialog_Clip_Send");
    row(26, u"ﾊﾞｲﾅﾘ操作", 7080, "Dialog_Disk_Bin");
    row(27, u"ﾊﾟｿｺﾝの電源を落とす", 7320, "Dialog_Hard_Shutdown");
    row(28, u"ｱﾌﾟﾘｹｰｼｮﾝの終了", 7560, "Dialog_Window_End");
}

void DialogsTest::toolboxButtons() {
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, top);
    QFETCH(QString, dialog);

    Editor e;
    e.windows->showToolbox();
    Toolbox* toolbox = e.windows->toolbox();
    QVERIFY(toolbox);
    QCOMPARE(toolbox->objectName(), QStringLiteral("Tool"));
    QCOMPARE(toolbox->windowTitle(), QStringLiteral(u"ツールボックス"));
    // One button per command and no other push buttons in the toolbox.
    QCOMPARE(toolbox->findChildren<QPushButton*>().size(), kCommandCount);

    auto* button = toolbox->findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(index));
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    // buttonTop must agree with the table, and the button's geometry is the twips rectangle at
    // left 120, width 2415 and height 255.
    QCOMPARE(Toolbox::buttonTop(index), top);
    QCOMPARE(button->geometry(), twips::rect(120, top, 2415, 255));

    // A click opens exactly one dialog, the one for that index, with no beep, message or line.
    QTest::mouseClick(button, Qt::LeftButton);
    QList<CommandDialog*> open = e.window.findChildren<CommandDialog*>();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.front()->objectName(), dialog);
    QCOMPARE(e.windows->dialog(opcodeAt(index)), open.front());
    QVERIFY(open.front()->isVisible());
    QCOMPARE(e.beeps, 0);
    QCOMPARE(e.boxes.messages, QStringList());
    QCOMPARE(e.lines(), QStringList());
}

// The pointer display shows each coordinate right-aligned in five columns, refreshed every tick,
// and never touches the fields or the preview.
void DialogsTest::pointerDisplay_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("shown");

    // Each coordinate is right-aligned in five columns inside "( ", " , " and " )", so every text
    // is 17 characters long.
    QTest::newRow("(5, 1080)") << QPoint(5, 1080) << "(     5 ,  1080 )";
    QTest::newRow("origin") << QPoint(0, 0) << "(     0 ,     0 )";
    QTest::newRow("negative") << QPoint(-12, 3) << "(   -12 ,     3 )";
    // Only the last five digits of a longer number are shown: 123456 appears as 23456.
    QTest::newRow("six digits keep the last five") << QPoint(123456, 7) << "( 23456 ,     7 )";
}

void DialogsTest::pointerDisplay() {
    QFETCH(QPoint, pointer);
    QFETCH(QString, shown);

    Editor e;
    // The log desktop's pointer is set before the dialog opens, so the first tick reads this
    // position.
    e.desktop.setCursorPos(pointer.x(), pointer.y());
    CommandDialog* dialog = e.windows->openDialog(Opcode::Pos);
    QLineEdit* display = field(dialog, QStringLiteral("Text3"));
    QVERIFY(display);
    QVERIFY(display->isReadOnly());
    QCOMPARE(display->text(), QString());  // until the first tick

    // QTRY_COMPARE waits for the first tick to fill the display.
    QTRY_COMPARE(display->text(), shown);
    QCOMPARE(display->text().size(), 17);
    // A later tick shows the new position.
    e.desktop.setCursorPos(640, 480);
    QTRY_COMPARE(display->text(), QStringLiteral("(   640 ,   480 )"));
    // The ticks leave both fields and the preview empty.
    QCOMPARE(fieldText(dialog, QStringLiteral("Text1")), QString());
    QCOMPARE(fieldText(dialog, QStringLiteral("Text2")), QString());
    QCOMPARE(shownPreview(dialog), write::Pos(u"", u""));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot. The moc
// include supplies the meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
