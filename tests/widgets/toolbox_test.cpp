// The toolbox and the dialogs' windows: opening, reopening, a run closing them, the pointer
// display.

#include "dialogdriver.h"

using namespace velmorin;
using namespace velmorin::testing;
using velmorin::dialogs::CommandDialog;
using velmorin::dialogs::Toolbox;

// Each test builds its own DialogEditor, so the class needs no init or cleanup.
class ToolboxTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reopeningAnOpenDialogKeepsIt();
    void aRunClosesTheToolboxAndEveryDialog();
    void aMinimisedToolboxComesBack();
    void toolboxButtons_data();
    void toolboxButtons();
    void pointerDisplay_data();
    void pointerDisplay();
};

// A toolbox button opens its dialog once; pressing it again only brings the same dialog to the
// front with what was typed in it. Several dialogs can be open at once.
void ToolboxTest::reopeningAnOpenDialogKeepsIt() {
    DialogEditor e;
    e.windows->showToolbox();
    Toolbox* toolbox = e.windows->toolbox();
    QVERIFY(toolbox);
    // Command1_14 opens the dialog that dialog(Opcode::Wai) returns, the one row 14 of
    // toolboxButtons names.
    auto* waitButton = toolbox->findChild<QPushButton*>(QStringLiteral("Command1_14"));
    QVERIFY(waitButton);

    QTest::mouseClick(waitButton, Qt::LeftButton);
    CommandDialog* wait = e.windows->dialog(Opcode::Wai);
    QVERIFY(wait);
    // apply picks OptionA_1 and types 250 in Text1. A failure there ends the test, since the later
    // checks rest on these values.
    apply(wait, {"OptionA_1", "Text1=250"});
    if (QTest::currentTestFailed())
        return;

    QTest::mouseClick(waitButton, Qt::LeftButton);
    // The second click makes no new dialog. dialog and openDialog return the same object, the main
    // window has one CommandDialog child, and the typed value, option and preview are all still
    // there.
    QCOMPARE(e.windows->dialog(Opcode::Wai), wait);
    QCOMPARE(e.windows->openDialog(Opcode::Wai), wait);
    QCOMPARE(e.window.findChildren<CommandDialog*>().size(), 1);
    QVERIFY(wait->isVisible());
    QCOMPARE(fieldText(wait, QStringLiteral("Text1")), QStringLiteral("250"));
    QVERIFY(wait->findChild<QRadioButton*>(QStringLiteral("OptionA_1"))->isChecked());
    QCOMPARE(shownPreview(wait), write::Wai(u"250"));

    // Buttons 0 and 8 open the Var and Cal dialogs, so three dialogs stand open side by side, each
    // a child of the main window.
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
    // Opening dialogs neither beeps nor writes any task line.
    QCOMPARE(e.beeps, 0);
    QCOMPARE(e.lines(), QStringList());
}

// The toolbox can be minimised inside the main window; its menu entry brings it back whole.
void ToolboxTest::aMinimisedToolboxComesBack() {
    DialogEditor e;
    e.windows->showToolbox();
    Toolbox* toolbox = e.windows->toolbox();
    QVERIFY(toolbox);
    // The toolbox sits in a QMdiSubWindow. Minimising that panel and then calling showToolbox
    // again must restore it.
    auto* panel = qobject_cast<QMdiSubWindow*>(toolbox->parentWidget());
    QVERIFY(panel);
    panel->showMinimized();
    QVERIFY(panel->isMinimized());

    e.windows->showToolbox();
    QVERIFY(!panel->isMinimized());
    QVERIFY(toolbox->isVisible());
}

// Starting a run closes the toolbox and every dialog, discarding what was typed.
void ToolboxTest::aRunClosesTheToolboxAndEveryDialog() {
    DialogEditor e;
    e.windows->showToolbox();
    for (Opcode op : {Opcode::Var, Opcode::Pos, Opcode::If, Opcode::Fin})
        QVERIFY(e.windows->openDialog(op));
    apply(e.windows->dialog(Opcode::Var), {"Text1=kept"});
    // One task line is appended, and the queued yes answers the one question the run asks.
    e.window.tasks().append(write::Var(u"a"));

    e.boxes.answers = {true};
    e.window.run();
    QCOMPARE(e.boxes.questions.size(), 1);  // the run was asked for, and started
    // QTRY polls until the windows have closed. The loop checks every opcode and names any dialog
    // that stayed open.
    QTRY_VERIFY(!e.windows->toolbox());
    for (int i = 0; i < kCommandCount; ++i)
        QTRY_VERIFY2(!e.windows->dialog(opcodeAt(i)), commandInfo(opcodeAt(i)).dialog.data());
    QCOMPARE(e.window.findChildren<CommandDialog*>().size(), 0);

    // Reopening Var gives a fresh dialog: the kept text is gone, and the preview matches
    // write::Var with an empty argument.
    CommandDialog* var = e.windows->openDialog(Opcode::Var);
    QCOMPARE(fieldText(var, QStringLiteral("Text1")), QString());
    QCOMPARE(shownPreview(var), write::Var(u""));
}

// There is one row per toolbox button. Tops step by 240, with a few larger steps of 360: for
// example 2040 for button 8, then 2400 for button 9.
void ToolboxTest::toolboxButtons_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("dialog");

    // Each row is named after the button's object name, Command1_ followed by the index.
    const auto row = [](int index, const char16_t* caption, int top, const char* dialog) {
        QTest::newRow(qPrintable(QStringLiteral("Command1_%1").arg(index)))
            << index << QString::fromUtf16(caption) << top << QString::fromLatin1(dialog);
    };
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

void ToolboxTest::toolboxButtons() {
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, top);
    QFETCH(QString, dialog);

    DialogEditor e;
    e.windows->showToolbox();
    Toolbox* toolbox = e.windows->toolbox();
    QVERIFY(toolbox);
    QCOMPARE(toolbox->objectName(), QStringLiteral("Tool"));
    QCOMPARE(toolbox->windowTitle(), QStringLiteral(u"ツールボックス"));
    // The toolbox holds kCommandCount push buttons.
    QCOMPARE(toolbox->findChildren<QPushButton*>().size(), kCommandCount);

    auto* button = toolbox->findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(index));
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(Toolbox::buttonTop(index), top);
    // Every button has the same left edge, width and height. Only the top varies, and it must
    // agree with Toolbox::buttonTop.
    QCOMPARE(button->geometry(), twips::rect(120, top, 2415, 255));

    QTest::mouseClick(button, Qt::LeftButton);
    // One click opens exactly one dialog, with the object name from the row, and it is the dialog
    // registered for the button's opcode.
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
void ToolboxTest::pointerDisplay_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("shown");

    // Each coordinate is right-aligned in five columns between "( ", " , " and " )", 17 characters
    // in all: 1 + 1 + 5 + 3 + 5 + 2. Six digits keep the last five, so 123456 shows as 23456.
    QTest::newRow("(5, 1080)") << QPoint(5, 1080) << "(     5 ,  1080 )";
    QTest::newRow("origin") << QPoint(0, 0) << "(     0 ,     0 )";
    QTest::newRow("negative") << QPoint(-12, 3) << "(   -12 ,     3 )";
    QTest::newRow("six digits keep the last five") << QPoint(123456, 7) << "( 23456 ,     7 )";
}

void ToolboxTest::pointerDisplay() {
    QFETCH(QPoint, pointer);
    QFETCH(QString, shown);

    DialogEditor e;
    // The pointer is placed before the dialog opens. The display stays empty until the first tick,
    // and QTRY_COMPARE waits for it.
    e.desktop.setCursorPos(pointer.x(), pointer.y());
    CommandDialog* dialog = e.windows->openDialog(Opcode::Pos);
    QLineEdit* display = field(dialog, QStringLiteral("Text3"));
    QVERIFY(display);
    QVERIFY(display->isReadOnly());
    QCOMPARE(display->text(), QString());  // until the first tick

    QTRY_COMPARE(display->text(), shown);
    QCOMPARE(display->text().size(), 17);
    // Moving the pointer updates the display at a later tick, while the two fields and the preview
    // stay empty.
    e.desktop.setCursorPos(640, 480);
    QTRY_COMPARE(display->text(), QStringLiteral("(   640 ,   480 )"));
    QCOMPARE(fieldText(dialog, QStringLiteral("Text1")), QString());
    QCOMPARE(fieldText(dialog, QStringLiteral("Text2")), QString());
    QCOMPARE(shownPreview(dialog), write::Pos(u"", u""));
}

QTEST_MAIN(ToolboxTest)
#include "toolbox_test.moc"
