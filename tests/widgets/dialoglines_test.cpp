// What the command dialogs write: each dialog's line, and what OK and Cancel do with it.

#include "dialogdriver.h"

using namespace velmorin;
using namespace velmorin::testing;
using velmorin::dialogs::CommandDialog;
using velmorin::dialogs::Toolbox;

// Opens each command dialog by opcode in a fresh DialogEditor, drives it with `apply`, and checks
// the preview, the editor's received lines and beep count, and the dialog afterwards. Each `_data`
// slot fills a table whose columns the matching slot fetches in the same order. Each step string
// names a control, with `=value` for typed text or a chosen list entry, or names an option alone.
// Expected lines come from the `write::` helpers, so every check compares against one composed
// format. OK either appends exactly one line or, when a required field is empty, beeps once and
// leaves the dialog untouched.
class DialogLinesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void composesItsLine_data();
    void composesItsLine();
    void okRefusesAnEmptyRequiredField_data();
    void okRefusesAnEmptyRequiredField();
    void okAppendsInClickOrderAndKeepsTheDialog();
    void cancelDiscardsTheDialog_data();
    void cancelDiscardsTheDialog();
};

// Every dialog: its name, caption and size, the line it shows on opening, and the line it
// appends after the user has filled it in.
void DialogLinesTest::composesItsLine_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Width and height in twips, as declared; the test converts them with twips::toPixels before
    // comparing them with the dialog's pixel size.
    QTest::addColumn<QSize>("client");  // twips
    QTest::addColumn<bool>("fixedPlace");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");

    // Shared client sizes in twips: widths 3750, 5550 and 7710, and heights 2790 for full dialogs
    // and 1710 for low ones. Lr* and Fin declare their own sizes inline.
    const QSize narrow(3750, 2790);
    const QSize wide(5550, 2790);
    const QSize widest(7710, 2790);
    const QSize lowNarrow(3750, 1710);
    // Keeps the eight columns in one order for every row; the tag becomes the row's name in test
    // output.
    const auto row = [](const char* tag, Opcode op, const char* name, const char16_t* caption,
                        QSize client, bool fixed, const QString& initial, const QStringList& steps,
                        const QString& line) {
        QTest::newRow(tag) << static_cast<int>(op) << QString::fromLatin1(name)
                           << QString::fromUtf16(caption) << client << fixed << initial << steps
                           << line;
    };
    // The preselected operator and comparison of a fresh Cal or If* dialog, as their initial
    // previews show.
    const QChar plus(u'＋');
    const QChar equal(u'＝');

    // Typing "Cnt" yields "cnt" in the line: capitals in a name field are folded to lower case.
    row("Var", Opcode::Var, "Dialog_VarCTRL_Var", u"変数を準備", narrow, false, write::Var(u""),
        {"Text1=Cnt"}, write::Var(u"cnt"));
    row("Mov, variable form", Opcode::Mov, "Dialog_VarCTRL_Mov", u"変数の値を変更", wide, false,
        write::MovVariable(u"", u""), {"Text1=Dst", "Text2=Src"},
        write::MovVariable(u"dst", u"src"));
    // With the number option picked, "0042" is written as 42, so leading zeros are dropped from
    // numbers.
    row("Mov, number form drops leading zeros", Opcode::Mov, "Dialog_VarCTRL_Mov",
        u"変数の値を変更", wide, false, write::MovVariable(u"", u""),
        {"Text1=n", "OptionB_1", "Text2=0042"}, write::MovNumber(u"n", u"42"));
    row("Mov, string form", Opcode::Mov, "Dialog_VarCTRL_Mov", u"変数の値を変更", wide, false,
        write::MovVariable(u"", u""), {"Text1=s", "OptionB_2", "Text2=Hello World"},
        write::MovString(u"s", u"Hello World"));
    // Ten digits come through unchanged, so a long number is not truncated or converted.
    row("Mov, ten digits stay whole", Opcode::Mov, "Dialog_VarCTRL_Mov", u"変数の値を変更", wide,
        false, write::MovVariable(u"", u""), {"Text1=n", "OptionB_1", "Text2=9999999999"},
        write::MovNumber(u"n", u"9999999999"));
    row("Inc", Opcode::Inc, "Dialog_VarCTRL_Inc", u"変数の値を増減", wide, false,
        write::Inc(u"", u"0"), {"Text1=i", "Combo1=-5"}, write::Inc(u"i", u"-5"));
    row("Psh", Opcode::Psh, "Dialog_VarCTRL_Push", u"変数の値を待避", wide, false,
        write::Psh(u"", u"0"), {"Text1=v", "Combo1=15"}, write::Psh(u"v", u"15"));
    row("Pop", Opcode::Pop, "Dialog_VarCTRL_Pop", u"変数の値を復帰", wide, false,
        write::Pop(u"0", u""), {"Combo1=3", "Text1=v"}, write::Pop(u"3", u"v"));
    // Only the typed "A" differs from its expected "a", so this row checks folding in the first
    // field.
    row("Swp", Opcode::Swp, "Dialog_VarCTRL_Swap", u"変数の値を入替", wide, false,
        write::Swp(u"", u""), {"Text1=A", "Text2=b"}, write::Swp(u"a", u"b"));
    row("Abs", Opcode::Abs, "Dialog_VarCTRL_Abs", u"変数を絶対値に変換", narrow, false,
        write::Abs(u""), {"Text1=x"}, write::Abs(u"x"));
    // Neg is marked with a fixed place, so composesItsLine also checks its top-left corner.
    row("Neg", Opcode::Neg, "Dialog_VarCTRL_Neg", u"変数の正負を切替", narrow, true,
        write::Neg(u""), {"Text1=x"}, write::Neg(u"x"));
    // Here "007" is expected unchanged after OptionB_1, unlike the Mov and If* number rows, which
    // drop leading zeros.
    row("Cal", Opcode::Cal, "Dialog_VarCTRL_Calc", u"演算処理", widest, false,
        write::Cal(u"", plus, u"", u""),
        {"Text1=Ab", "Combo1=％", "OptionB_1", "Text2=007", "Text3=Total"},
        write::Cal(u"ab", QChar(u'％'), u"007", u"total"));
    // After OptionA_1, Text1 takes the digits "100", and they appear in the line as typed.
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
    row("If*, number drops leading zeros", Opcode::If, "Dialog_Goto_If", u"条件分岐", widest, false,
        write::If(u"", equal, u"", u""),
        {"Text1=a", "OptionB_1", "Combo1=≧", "Text2=0050", "Text3=l"},
        write::If(u"a", QChar(u'≧'), u"50", u"l"));
    // A number of all zeros gives "0", not an empty operand.
    row("If*, zeros give 0", Opcode::If, "Dialog_Goto_If", u"条件分岐", widest, false,
        write::If(u"", equal, u"", u""), {"Text1=a", "OptionB_1", "Text2=000", "Text3=l"},
        write::If(u"a", equal, u"0", u"l"));
    // The string form wraps the text in double quotes and keeps its blank. The comparison is
    // picked after Text2 here, so step order does not matter.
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
    // In the string form the text keeps its capitals ("Hi There"), while the variable row above
    // folds "Name" to "name".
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
    // Ost folds the other way: "ab1" is written "AB1".
    row("Ost", Opcode::Ost, "Dialog_Inkey_OutStr", u"文字列の自動入力", lowNarrow, false,
        write::Ost(u""), {"Text1=ab1"}, write::Ost(u"AB1"));
    row("Osp", Opcode::Osp, "Dialog_Inkey_OutSp", u"特殊キーの自動入力", lowNarrow, false,
        write::Osp(u"0x08 : BackSpace"), {"Combo1=0xF4 : 半角切替"},
        write::Osp(u"0xF4 : 半角切替"));
    // Dst, Sht and Fin have no fields, so the steps are empty and the final line equals the
    // initial one.
    row("Dst", Opcode::Dst, "Dialog_Window_Destroy", u"アクティブウインドウの破棄", lowNarrow,
        false, write::Dst(), {}, write::Dst());
    row("Cls", Opcode::Cls, "Dialog_Clip_Send", u"クリップボードへ文字列を送信", lowNarrow, false,
        write::Cls(u"0"), {"Combo1=7"}, write::Cls(u"7"));
    // Both Bin rows start from the read form's preview; OptionC_1 in the next row switches the
    // line to BinWrite.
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

void DialogLinesTest::composesItsLine() {
    QFETCH(int, opcode);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, fixedPlace);
    QFETCH(QString, initial);
    QFETCH(QStringList, steps);
    QFETCH(QString, line);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog must be modeless and owned by the editor's main window, so several dialogs can
    // stay open beside it.
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(&e.window));
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->windowTitle(), caption);
    // The declared width is the least: a dialog grows where its texts need more room.
    QVERIFY(dialog->width() >= twips::toPixels(client.width()));
    QCOMPARE(dialog->height(), twips::toPixels(client.height()));
    // Only rows marked fixedPlace are checked for position: top-left at 2760 by 3675 twips. Other
    // dialogs may be placed anywhere.
    if (fixedPlace)
        QCOMPARE(dialog->geometry().topLeft(),
                 QPoint(twips::toPixels(2760), twips::toPixels(3675)));

    auto* preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("TextAdd"));
    QVERIFY(preview);
    QVERIFY(preview->isReadOnly());
    QCOMPARE(preview->toPlainText(), initial);
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"));
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral(u"ｷｬﾝｾﾙ"));
    auto* okButton = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
    QVERIFY(okButton);
    QCOMPARE(okButton->text(), QStringLiteral("OK"));
    QVERIFY(okButton->isDefault());

    // A failing QVERIFY inside `apply` returns only from `apply`, so the test checks
    // currentTestFailed to stop before comparing with a half-filled dialog.
    apply(dialog, steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(preview->toPlainText(), line);
    // No beep means every step was accepted as typed or chosen.
    QCOMPARE(e.beeps, 0);

    // After OK the editor holds exactly this one line, and the dialog stays open with its preview
    // unchanged, ready for another OK.
    QTest::mouseClick(okButton, Qt::LeftButton);
    QCOMPARE(e.lines(), QStringList{line});
    QCOMPARE(e.beeps, 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(preview->toPlainText(), line);
}

// OK with an empty required field beeps and changes nothing, whatever the preview shows.
void DialogLinesTest::okRefusesAnEmptyRequiredField_data() {
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("preview");

    const QChar plus(u'＋');
    const QChar equal(u'＝');
    // An empty step list leaves Var's only field blank, which OK must refuse.
    QTest::newRow("Var") << static_cast<int>(Opcode::Var) << QStringList{} << write::Var(u"");
    QTest::newRow("Swp first empty")
        << static_cast<int>(Opcode::Swp) << QStringList{"Text2=b"} << write::Swp(u"", u"b");
    QTest::newRow("Swp second empty")
        << static_cast<int>(Opcode::Swp) << QStringList{"Text1=a"} << write::Swp(u"a", u"");
    // The preview shows 0 for an empty number field, yet OK still refuses it: the check goes by
    // the field, not by the preview.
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
    // The string kind shows two quotes around nothing; OK must still treat the field as empty.
    QTest::newRow("Cat string kind shows two quotes but is empty")
        << static_cast<int>(Opcode::Cat) << QStringList{"OptionA_2"} << write::CatString(u"0", u"");
    QTest::newRow("Ost") << static_cast<int>(Opcode::Ost) << QStringList{} << write::Ost(u"");
    QTest::newRow("Bin one field filled")
        << static_cast<int>(Opcode::Bin) << QStringList{"Text1=p", "OptionC_1"}
        << write::BinWrite(u"0", u"p", u"");
}

void DialogLinesTest::okRefusesAnEmptyRequiredField() {
    QFETCH(int, opcode);
    QFETCH(QStringList, steps);
    QFETCH(QString, preview);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(opcodeAt(opcode));
    apply(dialog, steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shownPreview(dialog), preview);
    // Records every line edit's text by object name, so the loop after OK can prove that no field
    // changed.
    QMap<QString, QString> before;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        before.insert(edit->objectName(), edit->text());

    // A refused OK gives exactly one beep, no line and no message box, and the dialog stays open.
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
void DialogLinesTest::okAppendsInClickOrderAndKeepsTheDialog() {
    DialogEditor e;
    CommandDialog* wait = e.windows->openDialog(Opcode::Wai);
    // Two dialogs are open at once, to check that each OK appends its own dialog's line.
    apply(wait, {"OptionA_1", "Text1=500"});
    CommandDialog* var = e.windows->openDialog(Opcode::Var);
    apply(var, {"Text1=cnt"});
    if (QTest::currentTestFailed())
        return;

    // Clicks go to Wai, then Var, then Return goes to Wai's Text1. Return acts as OK because OK is
    // the default button, as composesItsLine checks.
    clickButton(wait, "OKButton");
    clickButton(var, "OKButton");
    QTest::keyClick(field(wait, QStringLiteral("Text1")), Qt::Key_Return);

    const QString waitLine = write::Wai(u"500");
    // Three lines in click order, with Wai's line twice; nothing is merged or dropped.
    QCOMPARE(e.lines(), (QStringList{waitLine, write::Var(u"cnt"), waitLine}));
    QCOMPARE(e.beeps, 0);
    QVERIFY(wait->isVisible());
    // After OK the dialog keeps its typed text, its chosen option and its preview.
    QCOMPARE(fieldText(wait, QStringLiteral("Text1")), QStringLiteral("500"));
    QVERIFY(wait->findChild<QRadioButton*>(QStringLiteral("OptionA_1"))->isChecked());
    QCOMPARE(shownPreview(wait), waitLine);
}

// Cancel, Esc and the close box discard the dialog; the next opening starts afresh.
void DialogLinesTest::cancelDiscardsTheDialog_data() {
    QTest::addColumn<QString>("how");
    // The tag and the data differ for the close box: the test matches on "close".
    QTest::newRow("CancelButton") << "CancelButton";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
}

void DialogLinesTest::cancelDiscardsTheDialog() {
    QFETCH(QString, how);

    DialogEditor e;
    CommandDialog* dialog = e.windows->openDialog(Opcode::If);
    apply(dialog, {"Text1=a", "OptionB_2", "Text2=abc", "Combo1=≠", "Text3=l"});
    if (QTest::currentTestFailed())
        return;

    // Discards the dialog in one of three ways: the Cancel button, Esc pressed in a field, or
    // close(), which is what the close box does.
    if (how == QStringLiteral("CancelButton"))
        clickButton(dialog, "CancelButton");
    else if (how == QStringLiteral("Esc"))
        QTest::keyClick(field(dialog, QStringLiteral("Text2")), Qt::Key_Escape);
    else
        dialog->close();
    // QTRY_VERIFY polls, because the dialog may be discarded only once events have run. Once it is
    // gone, dialog(Opcode::If) returns null.
    QTRY_VERIFY(!e.windows->dialog(Opcode::If));
    QCOMPARE(e.lines(), QStringList());

    // Reopening must give a new dialog: empty fields, OptionB_0, ＝ and the blank preview, with
    // nothing kept from the discarded one.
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
    // "B1" leaves only "b": the capital is folded and the digit is refused.
    QCOMPARE(fieldText(dialog, QStringLiteral("Text2")), QStringLiteral("b"));
}

QTEST_MAIN(DialogLinesTest)
#include "dialoglines_test.moc"
