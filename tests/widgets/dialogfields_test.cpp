// What the command dialogs' fields accept: kinds, key filters, lengths, input methods and the
// clipboard.

#include "dialogdriver.h"

using namespace velmorin;
using namespace velmorin::testing;
using velmorin::dialogs::CommandDialog;
using velmorin::dialogs::Toolbox;

namespace {
// Text of the message shown when a field empties the clipboard; clipboardGuard expects it as the
// only message after each clearing trigger.
const QString kClipboardCleared = QStringLiteral(u"クリップボードをクリアしました");
}  // namespace

// Each test opens one command dialog in a fresh DialogEditor and drives it with real key, mouse
// and input-method events through the dialogdriver helpers. It then checks field text, preview,
// beep count, messages and clipboard.
class DialogFieldsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
};

// The frame "入力種別" under a field: three options, kind 0 chosen, only the allowed ones
// enabled.
void DialogFieldsTest::kindGroups_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("option");
    // Read per option index: "110" means options _0 and _1 are enabled and _2 is disabled.
    QTest::addColumn<QString>("enabled");  // one digit per kind

    // Tags join the command's dialog name with the frame, so two frames of one command stay
    // distinct rows, for example Mov FrameA and Mov FrameB.
    const auto row = [](Opcode op, const char* frame, const char* option, const char* enabled) {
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
    // Pop's frame is named Frame1 while its options keep the OptionA prefix, which is why frame
    // and option are separate columns.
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

void DialogFieldsTest::kindGroups() {
    QFETCH(int, opcode);
    QFETCH(QString, frame);
    QFETCH(QString, option);
    QFETCH(QString, enabled);

    DialogEditor e;
    // The row's int is turned back into an Opcode by opcodeAt, and openDialog returns the dialog
    // for it.
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    auto* box = dialog->findChild<QGroupBox*>(frame);
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral(u"入力種別"));
    const QStringList captions{QStringLiteral(u" ab ：変数名"), QStringLiteral(u" 12 ：数値"),
                               QStringLiteral(u"\"ab\"：文字列")};
    for (int k = 0; k < 3; ++k) {
        // Options are named prefix_index, for example OptionB_1 for the 12 (number) option of
        // frame B, and only index 0 starts checked.
        const QString name = QStringLiteral("%1_%2").arg(option).arg(k);
        auto* button = box->findChild<QRadioButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), captions[k]);
        QCOMPARE(button->isEnabled(), enabled[k] == u'1');
        QCOMPARE(button->isChecked(), k == 0);
    }
}

void DialogFieldsTest::keyFilters_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");  // the option to choose first, if any
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("beeps");  // -1: not looked at

    const auto row = [](const char* tag, Opcode op, const char* field, const char* kind,
                        const QString& keys, const QString& kept, int beeps) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(field)
                           << QString::fromLatin1(kind) << keys << kept << beeps;
    };
    // Names of variables and labels: small letters only.
    row("name: capitals become small letters", Opcode::Var, "Text1", "", "Abc", "abc", 0);
    row("name: a digit is refused", Opcode::Var, "Text1", "", "ab1", "ab", 1);
    // Two refused keys, the underscore and the blank, give two beeps and leave "ab".
    row("name: underscore and blank are refused", Opcode::Var, "Text1", "", "a_ b", "ab", 2);
    // Each of the six characters after "a" is refused with its own beep.
    row("name: punctuation and delimiters are refused", Opcode::Dat, "Text1", "", "a-.,\"[]", "a",
        6);
    // The hiragana arrives as a text-only key event and is refused with one beep.
    row("name: Japanese is refused", Opcode::Tim, "Text1", "", QStringLiteral(u"aあ"), "a", 1);
    row("name: Backspace still deletes", Opcode::Var, "Text1", "", "abc\b", "ab", 0);
    // Typing 12 letters leaves 10; the beeps of the cut are checked in lengthCut instead.
    row("name: at most 10 characters", Opcode::Abs, "Text1", "", "abcdefghijkl", "abcdefghij", -1);
    // The capital L is folded, and the blank and the 1 each beep: the result is "loop" with 2
    // beeps.
    row("label name: digit and blank refused", Opcode::Lbl, "Text1", "", "Loop 1", "loop", 2);
    row("jump label: digit refused", Opcode::Jmp, "Text1", "", "a9", "a", 1);
    row("Swp second name", Opcode::Swp, "Text2", "", "B2", "b", 1);
    // Choosing number kind for the left operand leaves the result field Text3 a name field.
    row("Cal result takes names only", Opcode::Cal, "Text3", "OptionA_1", "x1", "x", 1);
    row("If* label takes names only", Opcode::If, "Text3", "OptionB_1", "L1", "l", 1);
    row("Bin position takes names only", Opcode::Bin, "Text1", "", "p9", "p", 1);
    // X is folded to x, and the 1 beeps.
    row("Pos name kind: digit refused, capital folded", Opcode::Pos, "Text1", "", "X1", "x", 1);
    // Numbers: digits only.
    row("number: minus and point are refused", Opcode::Wai, "Text1", "OptionA_1", "-1.5", "15", 2);
    // Leading zeros are not stripped: "007" stays as typed.
    row("number: leading zeros are kept", Opcode::Wai, "Text1", "OptionA_1", "007", "007", 0);
    row("number: a letter is refused", Opcode::Cal, "Text1", "OptionA_1", "12a", "12", 1);
    row("number: a blank is refused", Opcode::Pos, "Text2", "OptionB_1", "1 0", "10", 1);
    // The "\b" in the keys is sent as the Backspace key by QTest's character click.
    row("number: Backspace still deletes", Opcode::Mov, "Text2", "OptionB_1", "12\b", "1", 0);
    // Strings: anything but the delimiters.
    row("string: quote and brackets are refused", Opcode::Mov, "Text2", "OptionB_2", "a\"b[c]d",
        "abcd", 3);
    row("string: blanks, capitals, digits and punctuation are kept", Opcode::Mov, "Text2",
        "OptionB_2", " Hello, World 1! ", " Hello, World 1! ", 0);
    row("string: Japanese is kept", Opcode::Cat, "Text1", "OptionA_2",
        QStringLiteral(u"日本語 テキスト"), QStringLiteral(u"日本語 テキスト"), 0);
    // The two brackets beep, leaving "xy".
    row("string: If* right operand", Opcode::If, "Text2", "OptionB_2", "x[y]", "xy", 2);
    // Ost: capitals and digits.
    row("Ost: small letters become capitals, digits kept", Opcode::Ost, "Text1", "", "abc1", "ABC1",
        0);
    // The blank and the minus each beep, leaving "AB" with 2 beeps.
    row("Ost: blank and minus are refused", Opcode::Ost, "Text1", "", "A -B", "AB", 2);
    row("Ost: Japanese is refused", Opcode::Ost, "Text1", "", QStringLiteral(u"Aア"), "A", 1);
    row("Ost: Backspace still deletes", Opcode::Ost, "Text1", "", "AB\b", "A", 0);
    // Typing 130 small letters keeps 128 capitals.
    row("Ost: at most 128 characters", Opcode::Ost, "Text1", "", repeated(u'a', 130),
        repeated(u'A', 128), -1);
}

void DialogFieldsTest::keyFilters() {
    QFETCH(int, opcode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(int, beeps);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    if (!kind.isEmpty())
        choose(dialog, kind);
    // The leading :: reaches the helper function, which the local QString named field hides.
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    type(edit, keys);
    QCOMPARE(edit->text(), kept);
    if (beeps >= 0)
        QCOMPARE(e.beeps, beeps);
}

// The fields without a fixed maximum are cut back to 10 characters on the key release, except
// in string kind.
void DialogFieldsTest::lengthCut_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("line");  // the preview, rebuilt from what is left

    const auto row = [](const char* tag, Opcode op, const char* field, const char* kind,
                        const char* keys, const char* kept, int beeps, const QString& line) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(field)
                           << QString::fromLatin1(kind) << QString::fromLatin1(keys)
                           << QString::fromLatin1(kept) << beeps << line;
    };
    // The full-width equal sign that the untouched If* dialog previews with.
    const QChar equal(u'＝');
    // Eleven letters are typed into Mov's name field: the 11th goes on release with one beep, and
    // the preview is built from the 10 left, with Text1 still empty.
    row("Mov name: an 11th letter is cut", Opcode::Mov, "Text2", "", "abcdefghijk", "abcdefghij", 1,
        write::MovVariable(u"", u"abcdefghij"));
    row("Mov name: 10 letters stay", Opcode::Mov, "Text2", "", "abcdefghij", "abcdefghij", 0,
        write::MovVariable(u"", u"abcdefghij"));
    // Number kind cuts too: an 11th digit goes with one beep.
    row("Mov number: an 11th digit is cut", Opcode::Mov, "Text2", "OptionB_1", "12345678901",
        "1234567890", 1, write::MovNumber(u"", u"1234567890"));
    // String kind has no cut: all 14 characters stay and nothing beeps.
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
    // In string kind the If* preview puts the operand in double quotes.
    row("If* string: a long text stays", Opcode::If, "Text2", "OptionB_2", "abcdefghijkl",
        "abcdefghijkl", 0, write::If(u"", equal, u"\"abcdefghijkl\"", u""));
}

void DialogFieldsTest::lengthCut() {
    QFETCH(int, opcode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(int, beeps);
    QFETCH(QString, line);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    if (!kind.isEmpty())
        choose(dialog, kind);
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    type(edit, keys);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(e.beeps, beeps);
    // The preview is rebuilt from the cut text, as the line column expects.
    QCOMPARE(shownPreview(dialog), line);
}

// A held key repeats presses without releases, so the text can outgrow the cut until OK, which
// cuts it before the line is built.
void DialogFieldsTest::okCutsWhatAHeldKeyTyped() {
    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::Mov);
    apply(dialog, {"Text1=t"});
    QLineEdit* text2 = field(dialog, QStringLiteral("Text2"));
    QVERIFY(text2);
    // keyPress without keyRelease, as a held key repeats: with no release there is no cut yet, so
    // all 12 letters stay.
    for (int i = 0; i < 12; ++i)
        QTest::keyPress(text2, 'z');
    QCOMPARE(text2->text(), repeated(u'z', 12));

    // OK cuts Text2 to 10 letters with one beep and builds the line from them; the field and the
    // preview show the cut text too.
    clickButton(dialog, "OKButton");
    const QString line = write::MovVariable(u"t", repeated(u'z', 10));
    QCOMPARE(e.lines(), QStringList{line});
    QCOMPARE(text2->text(), repeated(u'z', 10));
    QCOMPARE(shownPreview(dialog), line);
    QCOMPARE(e.beeps, 1);
}

// Choosing another kind empties the field it governs (and only that one) and rebuilds; Bin's
// read/write pair only changes the form of the line.
void DialogFieldsTest::choosingAKindEmptiesItsField_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("emptied");  // empty: none
    QTest::addColumn<QString>("line");

    const QChar plus(u'＋');
    const QChar equal(u'＝');
    // An empty number field previews as 0, not as an empty value.
    QTest::newRow("Mov string to number shows 0")
        << static_cast<int>(Opcode::Mov) << QStringList{"Text1=t", "OptionB_2", "Text2=Some text"}
        << "OptionB_1"
        << "Text2" << write::MovNumber(u"t", u"0");
    // An empty string field previews as two quotes, the form write::MovString gives an empty text.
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
    // Wai's only field empties when its kind changes to number, and the line is built with an
    // empty value.
    QTest::newRow("Wai") << static_cast<int>(Opcode::Wai) << QStringList{"Text1=ms"} << "OptionA_1"
                         << "Text1" << write::Wai(u"");
    // The picked list entry 3 stays in the line after the name field is emptied.
    QTest::newRow("Cat") << static_cast<int>(Opcode::Cat) << QStringList{"Combo1=3", "Text1=name"}
                         << "OptionA_2"
                         << "Text1" << write::CatString(u"3", u"");
    // Text2's kind change also puts the sign list back on ＝, so the picked ＞ is lost.
    QTest::newRow("If* selects the equal sign again")
        << static_cast<int>(Opcode::If) << QStringList{"Text1=a", "Combo1=＞", "Text2=b", "Text3=l"}
        << "OptionB_1"
        << "Text2" << write::If(u"a", equal, u"", u"l");
    // Even ≠, which string kind allows, goes back to ＝ when the kind returns to name.
    QTest::newRow("If* string back to name")
        << static_cast<int>(Opcode::If)
        << QStringList{"Text1=a", "OptionB_2", "Text2=s", "Combo1=≠", "Text3=l"} << "OptionB_0"
        << "Text2" << write::If(u"a", equal, u"", u"l");
    // An empty emptied column means every field keeps its text; only the line's form follows the
    // read/write option.
    QTest::newRow("Bin write form keeps both fields")
        << static_cast<int>(Opcode::Bin) << QStringList{"Text1=p", "Text2=v"} << "OptionC_1"
        << "" << write::BinWrite(u"0", u"p", u"v");
    // Going back to the read form changes only the line's shape; p and v stay.
    QTest::newRow("Bin read form again keeps both fields")
        << static_cast<int>(Opcode::Bin) << QStringList{"Text1=p", "OptionC_1", "Text2=v"}
        << "OptionC_0"
        << "" << write::BinRead(u"0", u"p", u"v");
}

void DialogFieldsTest::choosingAKindEmptiesItsField() {
    QFETCH(int, opcode);
    QFETCH(QStringList, steps);
    QFETCH(QString, option);
    QFETCH(QString, emptied);
    QFETCH(QString, line);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    apply(dialog, steps);
    // apply stops at its first failed step, and the rest of this row would otherwise check a
    // half-filled dialog.
    if (QTest::currentTestFailed())
        return;
    // A snapshot of every line edit by object name, so that after the change exactly the governed
    // field must be empty and all others unchanged.
    QMap<QString, QString> before;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        before.insert(edit->objectName(), edit->text());

    choose(dialog, option);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(fieldText(dialog, it.key()), it.key() == emptied ? QString() : it.value());
    QCOMPARE(shownPreview(dialog), line);
    // Emptying a field by a kind change is silent: no beep.
    QCOMPARE(e.beeps, 0);
}

// A value typed under one kind never survives into another: neither Ctrl+Z nor the context
// menu's undo brings back what the kind change emptied.
void DialogFieldsTest::aKindChangeCannotBeUndone_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("how");

    // Each row types under one kind, switches kind so the field empties, then tries to undo by the
    // context menu or by Ctrl+Z.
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
    QTest::newRow("Wai name to number, menu")
        << static_cast<int>(Opcode::Wai) << QStringList{"Text1=ms"} << "Text1"
        << "OptionA_1"
        << "menu";
}

void DialogFieldsTest::aKindChangeCannotBeUndone() {
    QFETCH(int, opcode);
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QString, option);
    QFETCH(QString, how);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    apply(dialog, steps);
    choose(dialog, option);
    if (QTest::currentTestFailed())
        return;
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    // The kind change has already emptied the field; the undo attempt follows.
    QCOMPARE(edit->text(), QString());
    const QString preview = shownPreview(dialog);

    if (how == QStringLiteral("Ctrl+Z")) {
        // A Ctrl combination types its control character, as the window system delivers it.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Z, QString(QChar(0x1a)),
                            Qt::ControlModifier);
    } else {
        // The undo entry is found by the shortcut text the standard menu shows beside it; if there
        // is no menu or no entry, the row fails.
        QAction* undo = contextMenuEntry(edit, QKeySequence::Undo);
        QVERIFY(undo);
        undo->trigger();
        closeContextMenu();
    }
    QCOMPARE(edit->text(), QString());
    // The preview must also stay as it was built after the kind change.
    QCOMPARE(shownPreview(dialog), preview);
}

// Text composed by an input method passes the same filter as typed characters.
void DialogFieldsTest::inputMethodTextIsFiltered_data() {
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
    // The commit "あa" keeps only "a" and beeps.
    QTest::newRow("name field takes no Japanese") << static_cast<int>(Opcode::Var) << "Text1"
                                                  << "" << QStringLiteral(u"あa") << "a";
    // Ost refuses the katakana, so the whole commit is dropped and the field stays empty.
    QTest::newRow("Ost takes no Japanese") << static_cast<int>(Opcode::Ost) << "Text1"
                                           << "" << QStringLiteral(u"ア") << "";
}

void DialogFieldsTest::inputMethodTextIsFiltered() {
    QFETCH(int, opcode);
    QFETCH(QString, field);
    QFETCH(QString, kind);
    QFETCH(QString, commit);
    QFETCH(QString, kept);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    if (!kind.isEmpty())
        choose(dialog, kind);
    QLineEdit* edit = ::field(dialog, field);
    QVERIFY(edit);
    // The commit string arrives in one event rather than as key presses, so this checks the filter
    // on that path.
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(edit, &event);
    QCOMPARE(edit->text(), kept);
    // A beep is expected exactly when the filter dropped something; for example, "日\"本[語]" keeps
    // "日本語" and beeps.
    QCOMPARE(e.beeps > 0, kept != commit);
}

// In string kind If* compares only with "＝" and "≠"; an order sign snaps back to "＝".
void DialogFieldsTest::comparisonRule_data() {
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

void DialogFieldsTest::comparisonRule() {
    QFETCH(QString, kind);
    QFETCH(QString, picked);
    QFETCH(QString, selected);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::If);
    // Name kind OptionB_0 is already chosen when the dialog opens, so only other kinds are
    // clicked.
    if (kind != QStringLiteral("OptionB_0"))
        choose(dialog, kind);
    // Filling both operands and the label makes the preview a full line, in which the sign follows
    // operand a.
    apply(dialog, {"Text1=a", "Text2=b", "Text3=l"});
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
    QVERIFY(combo);
    pick(combo, picked);
    // For example, ≦ picked in string kind leaves ＝ selected, while number kind keeps ≦.
    QCOMPARE(combo->currentText(), selected);
    QVERIFY2(shownPreview(dialog).contains(QStringLiteral("a%1").arg(selected)),
             qPrintable(shownPreview(dialog)));
}

// Ctrl, the menu key and the right button empty the clipboard and say so, on every text field of
// a dialog (the locked pointer display included), and nowhere else.
void DialogFieldsTest::clipboardGuard_data() {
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
    // The locked pointer display Text3 of Pos counts as a text field for the guard.
    row("Ctrl in the pointer display", Opcode::Pos, "Text3", "Ctrl", true);
    row("right button on the pointer display", Opcode::Pos, "Text3", "RightButton", true);
    row("menu key in Ost", Opcode::Ost, "Text1", "Menu", true);
    // X11 asks for the context menu before it delivers the key, which then goes to the menu.
    row("menu key as X11 sends it", Opcode::Mov, "Text1", "MenuRequestFirst", true);
    // The same request-and-key pair in the other order must clear the clipboard as well.
    row("menu key, the request after the key", Opcode::Var, "Text1", "MenuKeyFirst", true);
    row("right button on Bin's second field", Opcode::Bin, "Text2", "RightButton", true);
    // The preview, the drop-down list, Shift and the left button do not empty the clipboard.
    row("Ctrl in the preview", Opcode::Var, "TextAdd", "Ctrl", false);
    row("right button on the preview", Opcode::Var, "TextAdd", "RightButton", false);
    // Combo1 is a drop-down list, not a text field, so even Ctrl leaves the clipboard alone.
    row("Ctrl on a list", Opcode::Inc, "Combo1", "Ctrl", false);
    row("menu key on a list", Opcode::Inc, "Combo1", "Menu", false);
    row("Shift in a field", Opcode::Var, "Text1", "Shift", false);
    row("left button on a field", Opcode::Var, "Text1", "LeftButton", false);
}

void DialogFieldsTest::clipboardGuard() {
    QFETCH(int, opcode);
    QFETCH(QString, control);
    QFETCH(QString, trigger);
    QFETCH(bool, clears);

    DialogEditor e;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text set before the dialog opens shows whether the trigger emptied the clipboard.
    clipboard->setText(QStringLiteral("secret"));
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    QWidget* widget = dialog->findChild<QWidget*>(control);
    QVERIFY(widget);
    // A text box takes its mouse presses on its viewport.
    QWidget* mouseTarget = widget;
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        mouseTarget = text->viewport();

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

    if (clears) {
        QCOMPARE(clipboard->text(), QString());
        QCOMPARE(e.boxes.messages, QStringList{kClipboardCleared});
    } else {
        QCOMPARE(clipboard->text(), QStringLiteral("secret"));
        QCOMPARE(e.boxes.messages, QStringList());
    }
    // No guard action may add a line to the editor's list.
    QCOMPARE(e.lines(), QStringList());
    // A menu opened by the menu key or the right button is closed so that the next row's popup
    // lookups do not find it.
    closeContextMenu();
}

// No way of pasting brings the clipboard into a field, even one in string kind that would take
// the characters: a paste would pass by the key filter.
void DialogFieldsTest::noPasteIntoAField_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Shift+Insert") << "Shift+Insert";
    QTest::newRow("Ctrl+V") << "Ctrl+V";
    QTest::newRow("middle button") << "MiddleButton";
    QTest::newRow("context menu") << "menu";
}

void DialogFieldsTest::noPasteIntoAField() {
    QFETCH(QString, how);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::Mov);
    // String kind would accept every letter of "pasted", so an empty field shows the paste was
    // blocked, not filtered.
    choose(dialog, QStringLiteral("OptionB_2"));
    QLineEdit* text2 = field(dialog, QStringLiteral("Text2"));
    QVERIFY(text2);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("pasted"));
    // Where a selection clipboard exists, the middle button would paste from it, so it gets the
    // same text.
    if (clipboard->supportsSelection())
        clipboard->setText(QStringLiteral("pasted"), QClipboard::Selection);

    // Each route is tried on its own row; the first three act straight on the field.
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
        clipboard->setText(QStringLiteral("pasted"));
        // The menu still offers a paste entry; triggering it must bring nothing in.
        QAction* paste = contextMenuEntry(text2, QKeySequence::Paste);
        QVERIFY(paste);
        paste->trigger();
        closeContextMenu();
    }

    // Whatever the paste route, the field stays empty and the preview stays the empty-string line.
    QCOMPARE(text2->text(), QString());
    QCOMPARE(shownPreview(dialog), write::MovString(u"", u""));
}

QTEST_MAIN(DialogFieldsTest)
#include "dialogfields_test.moc"
