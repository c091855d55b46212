// The command dialogs' layout: every text shown whole, lists as wide and as long as declared,
// Tab in declared order.

#include "dialogdriver.h"

using namespace velmorin;
using namespace velmorin::testing;
using velmorin::dialogs::CommandDialog;
using velmorin::dialogs::Toolbox;

class DialogLayoutTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsOpenWithTheirEntries_data();
    void listsOpenWithTheirEntries();
    void openListsShowAtMostTwentyRows_data();
    void openListsShowAtMostTwentyRows();
    void textsAreShownWhole();
    void listsKeepTheirDeclaredWidth();
    void tabWalksTheFieldsFirst();
};

// No caption, option or list entry is cut, nor hidden under OK and Cancel, in any dialog; the
// client area is never smaller than its declared size.
void DialogLayoutTest::textsAreShownWhole() {
    DialogEditor e;
    for (int i = 0; i < kCommandCount; ++i) {
        CommandDialog* dialog = e.windows->openDialog(opcodeAt(i));
        const dialogs::DialogDeclaration& d = dialog->declaration();
        QVERIFY(dialog->width() >= twips::toPixels(d.width));
        QCOMPARE(dialog->height(), twips::toPixels(d.height));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        QVERIFY(ok);
        QCOMPARE(ok->x() + ok->width(), dialog->width() - twips::toPixels(135));
        const QString name = dialog->objectName();
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) ||
                              qobject_cast<QComboBox*>(w);
            if (!text || w->parentWidget() != dialog)
                continue;
            const QString what = name + u'.' + w->objectName();
            int needed = w->sizeHint().width();
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QComboBox probe;
                probe.setFont(combo->font());
                probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
                probe.addItems(listEntries(*combo));
                needed = probe.sizeHint().width();
            }
            QVERIFY2(w->width() >= needed, qPrintable(what));
            if (w->y() < ok->y() + ok->height() * 2)
                QVERIFY2(w->x() + needed <= ok->x(), qPrintable(what));
        }
        dialog->close();
    }
}

// A drop-down list is at least as wide as declared, also once its entries have settled (a box
// that adjusts to its contents shrinks to them a moment later).
void DialogLayoutTest::listsKeepTheirDeclaredWidth() {
    DialogEditor e;
    std::vector<CommandDialog*> opened;
    for (int i = 0; i < kCommandCount; ++i)
        opened.push_back(e.windows->openDialog(opcodeAt(i)));
    QTest::qWait(100);
    for (CommandDialog* dialog : opened) {
        for (const dialogs::DropDown& list : dialog->declaration().lists) {
            auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(list.name));
            QVERIFY(combo);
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
void DialogLayoutTest::tabWalksTheFieldsFirst() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("setTabOrder")));
    DialogEditor e;
    for (int i = 0; i < kCommandCount; ++i) {
        CommandDialog* dialog = e.windows->openDialog(opcodeAt(i));
        QStringList fields;
        std::vector<std::pair<int, QString>> declared;
        for (const dialogs::TextField& text : dialog->declaration().texts)
            declared.emplace_back(text.at.left, QString::fromLatin1(text.name));
        for (const dialogs::DropDown& list : dialog->declaration().lists)
            declared.emplace_back(list.at.left, QString::fromLatin1(list.name));
        std::sort(declared.begin(), declared.end());
        for (const auto& field : declared)
            fields.append(field.second);

        QStringList chain;
        QWidget* start = fields.isEmpty() ? dialog->findChild<QWidget*>(u"OKButton"_qs)
                                          : dialog->findChild<QWidget*>(fields.first());
        QWidget* w = start;
        do {
            if (w->focusPolicy() & Qt::TabFocus && w->isEnabled())
                chain.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != start && chain.size() < 40);
        if (!fields.isEmpty())
            QCOMPARE(chain.mid(0, chain.indexOf(fields.last()) + 1), fields);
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
void DialogLayoutTest::openListsShowAtMostTwentyRows_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("rows");
    QTest::newRow("Inc amounts") << static_cast<int>(Opcode::Inc) << 20;
    QTest::newRow("Osp special keys") << static_cast<int>(Opcode::Osp) << 20;
    QTest::newRow("keep rows, all shown") << static_cast<int>(Opcode::Psh) << 16;
}

void DialogLayoutTest::openListsShowAtMostTwentyRows() {
    QFETCH(int, opcode);
    QFETCH(int, rows);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
    QVERIFY(combo);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    const int row = view->sizeHintForRow(0);
    QVERIFY(row > 0);
    QCOMPARE(view->viewport()->height() / row, rows);
    for (int i = 0; i < combo->count(); ++i) {
        QVERIFY2(view->viewport()->width() >=
                     view->sizeHintForIndex(combo->model()->index(i, 0)).width(),
                 qPrintable(combo->itemText(i)));
    }
    combo->hidePopup();
}

// Every list is filled at opening with its entries in order and its default selected, and takes
// no typed text.
void DialogLayoutTest::listsOpenWithTheirEntries_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("selected");

    const auto row = [](const char* tag, Opcode op, const char* list, int count,
                        const char16_t* first, const char16_t* last, const char16_t* selected) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(list) << count
                           << QString::fromUtf16(first) << QString::fromUtf16(last)
                           << QString::fromUtf16(selected);
    };
    row("Inc amounts", Opcode::Inc, "Combo1", 2001, u"-1000", u"1000", u"0");
    row("Psh keep rows", Opcode::Psh, "Combo1", 16, u"0", u"15", u"0");
    row("Pop keep rows", Opcode::Pop, "Combo1", 16, u"0", u"15", u"0");
    row("Cal operators", Opcode::Cal, "Combo1", 5, u"＋", u"％", u"＋");
    row("Clk buttons", Opcode::Clk, "Combo1", 2, u"左ボタン", u"右ボタン", u"左ボタン");
    row("If* comparisons", Opcode::If, "Combo1", 6, u"＝", u"＞", u"＝");
    row("Cat keep rows", Opcode::Cat, "Combo1", 16, u"0", u"15", u"0");
    row("Lr* keep rows", Opcode::Lr, "Combo1", 16, u"0", u"15", u"0");
    row("Lr* sides", Opcode::Lr, "Combo2", 2, u"左", u"右", u"左");
    row("Lr* counts", Opcode::Lr, "Combo3", 99, u"1", u"99", u"1");
    row("Len keep rows", Opcode::Len, "Combo1", 16, u"0", u"15", u"0");
    row("Och characters", Opcode::Och, "Combo1", 36, u"0", u"Z", u"0");
    row("Osp special keys", Opcode::Osp, "Combo1", 34, u"0x08 : BackSpace", u"0xF4 : 半角切替",
        u"0x08 : BackSpace");
    row("Cls keep rows", Opcode::Cls, "Combo1", 16, u"0", u"15", u"0");
    row("Bin keep rows", Opcode::Bin, "Combo1", 16, u"0", u"15", u"0");
}

void DialogLayoutTest::listsOpenWithTheirEntries() {
    QFETCH(int, opcode);
    QFETCH(QString, list);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, selected);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    auto* combo = dialog->findChild<QComboBox*>(list);
    QVERIFY(combo);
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

QTEST_MAIN(DialogLayoutTest)
#include "dialoglayout_test.moc"
