// The editor's task files as a user meets them: files it must refuse, files in another
// encoding, and closing the program with a task list that was never saved.

#include "editor.h"

#include "language/linewriters.h"
#include "language/taskcodec.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velmorin;
using namespace velmorin::testing;
using SaveChoice = MessageBoxes::SaveChoice;

// Registers SaveChoice with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// the close test's data table can hold a SaveChoice column.
Q_DECLARE_METATYPE(velmorin::MessageBoxes::SaveChoice)

namespace {

// The exact notice a UTF-8 file must produce on open, with the CRLF inside the text; the UTF-8
// rows expect it once and the others never.
const QString kUtf8Notice = QStringLiteral(
    u"このファイルはUTF-8で書かれています\r\n"
    u"保存するときはShift_JIS（コードページ932）で保存します");
// The question closing must ask when the list has unsaved changes; rows marked asked expect
// exactly this text and nothing else.
const QString kSaveQuestion =
    QStringLiteral(u"作業内容の変更が保存されていません\r\n保存しますか？");
const QString kCannotSave =
    QStringLiteral(u"%1行目にファイルへ保存できない文字があるため、保存しませんでした");

// Joins the numbered lines with CRLF and adds one more, so every line, the last included, ends in
// CRLF like the files the tests write by hand; count 10001 gives 10001 lines.
QByteArray crlfLines(int count) {
    return numberedLines(count).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

}  // namespace

// Each test row gets a fresh temporary directory and a fresh, visible editor from init, torn down
// by cleanup, so no row sees another's files, answers or counters.
class OpenCloseTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openRefusesFilesBeyondTheLimits_data();
    void openRefusesFilesBeyondTheLimits();
    void openReadsUtf8AndSaysSoOnce_data();
    void openReadsUtf8AndSaysSoOnce();

    void closeAsksAboutUnsavedChanges_data();
    void closeAsksAboutUnsavedChanges();
    void closeDuringRunEndsAtOnce_data();
    void closeDuringRunEndsAtOnce();

private:
    // Paths are always inside the per-row temporary directory.
    QString tempPath(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Editor> m_editor;
};

// A QVERIFY failure here skips the row; waiting for exposure makes the later isVisible and close
// checks meaningful.
void OpenCloseTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = std::make_unique<Editor>();
    m_editor->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_editor->window));
}

// Tears down in the reverse order of init: the editor goes before the directory its files live in.
void OpenCloseTest::cleanup() {
    m_editor.reset();
    m_dir.reset();
}

// A row uses zeros only when it is above 0; otherwise it writes lines numbered lines.
void OpenCloseTest::openRefusesFilesBeyondTheLimits_data() {
    QTest::addColumn<int>("lines");        // a file of this many numbered lines …
    QTest::addColumn<qint64>("zeros");     // … or of this many zero bytes
    QTest::addColumn<QString>("refusal");  // empty: the file opens

    const QString tooManyLines =
        QStringLiteral(u"ファイルの行数が10000行を超えているため、開きませんでした\n");
    QTest::newRow("10000 lines open") << 10000 << qint64(0) << QString();
    QTest::newRow("10001 lines are refused") << 10001 << qint64(0) << tooManyLines;
    QTest::newRow("11002 lines are refused") << 11002 << qint64(0) << tooManyLines;
    // 16 × 1024 × 1024 + 1 = 16777217 bytes, one byte over the size limit, so the refusal must
    // come from the size alone.
    QTest::newRow("more than 16 MB is refused without reading on")
        << 0 << qint64(16) * 1024 * 1024 + 1
        << QStringLiteral(u"ファイルの大きさが16MBを超えているため、開きませんでした\n");
}

// A small file is opened first, so a refusal can be seen leaving the earlier list, caption and
// file in place.
void OpenCloseTest::openRefusesFilesBeyondTheLimits() {
    QFETCH(int, lines);
    QFETCH(qint64, zeros);
    QFETCH(QString, refusal);

    Editor& e = *m_editor;
    const QString start = tempPath(QStringLiteral("start.vt2"));
    QVERIFY(writeBytes(start, "a\r\n"));
    e.open(start);
    const QString big = tempPath(QStringLiteral("big.vt2"));
    // resize fills the file with zero bytes without writing them one by one.
    if (zeros > 0) {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(zeros));
    } else {
        QVERIFY(writeBytes(big, crlfLines(lines)));
    }
    // Kept so the refused file can be shown unchanged after the save below; the zero file is
    // checked by size instead.
    const QByteArray bigBytes = zeros > 0 ? QByteArray() : fileBytes(big);

    // A yes is ready should open ask anything; the refusal rows check that no question was put.
    e.boxes.answers = {true};
    e.open(big);

    if (refusal.isEmpty()) {
        QCOMPARE(e.window.tasks().count(), lines);
        QCOMPARE(e.caption(), kCaptionPrefix + big);
        QCOMPARE(e.boxes.messages, QStringList{});
        return;
    }
    // Refused before the question, so the list was never at stake.
    QCOMPARE(e.boxes.messages, QStringList{refusal + big});
    QCOMPARE(e.boxes.questions, QStringList{});
    QCOMPARE(e.lines(), QStringList{"a"});
    QCOMPARE(e.caption(), kCaptionPrefix + start);
    // Save still writes the file that was open, and the refused one is untouched.
    e.window.tasks().append(QStringLiteral("b"));
    e.action(QStringLiteral("L2_Save"))->trigger();
    QCOMPARE(fileBytes(start), QByteArray("a\r\nb\r\n"));
    if (zeros > 0)
        QCOMPARE(QFileInfo(big).size(), zeros);
    else
        QCOMPARE(fileBytes(big), bigBytes);
}

// bytes is the file as written, lines what the editor must show, and utf8 whether the notice is
// expected.
void OpenCloseTest::openReadsUtf8AndSaysSoOnce_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("utf8");

    const QString wait = QStringLiteral(u"Wai：[ 500 ] ミリ秒停止する");
    QTest::newRow("UTF-8 without a byte-order mark")
        << (wait + QStringLiteral("\r\n")).toUtf8() << QStringList{wait} << true;
    // The expected lines omit the byte-order mark, so it must be stripped on reading.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + (wait + QStringLiteral(u"\r\n//\r\n")).toUtf8()
        << QStringList{wait, QStringLiteral("//")} << true;
    // ASCII is also valid UTF-8, yet this row expects no notice.
    QTest::newRow("plain ASCII is a code page 932 file")
        << QByteArray("// abc\r\n") << QStringList{"// abc"} << false;
    // A two-byte code page 932 sequence that must read as the full-width colon in the expected
    // line.
    QTest::newRow("code page 932")
        << QByteArray("Lbl\x81\x46*x\r\n") << QStringList{QStringLiteral(u"Lbl：*x")} << false;
}

void OpenCloseTest::openReadsUtf8AndSaysSoOnce() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, utf8);

    Editor& e = *m_editor;
    const QString path = tempPath(QStringLiteral("task.vt2"));
    QVERIFY(writeBytes(path, bytes));
    e.open(path);

    QCOMPARE(e.lines(), lines);
    QCOMPARE(e.boxes.messages, utf8 ? QStringList{kUtf8Notice} : QStringList{});
    QCOMPARE(e.caption(), kCaptionPrefix + path);

    // Saved in code page 932, without a further word.
    e.action(QStringLiteral("L2_Save"))->trigger();
    QCOMPARE(e.boxes.messages.size(), utf8 ? 1 : 0);
    QCOMPARE(fileBytes(path), taskcodec::encode(lines).bytes);
}

void OpenCloseTest::closeAsksAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("opened");        // from an opened file "a", else untitled and empty
    QTest::addColumn<QString>("edit");       // what the user did before closing
    QTest::addColumn<QString>("via");        // "L2_Exit" or "close box"
    QTest::addColumn<SaveChoice>("choice");  // the answer, when asked
    QTest::addColumn<bool>("named");         // whether the file dialog, if shown, gives a name
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("saved");  // the opened file, or the named one, afterwards

    // What the rows expect fileBytes to return for a file that was never written.
    const QByteArray none = "<cannot open>";
    const auto c = SaveChoice::Cancel;
    const auto d = SaveChoice::Discard;
    const auto s = SaveChoice::Save;
    // clang-format off
    QTest::newRow("nothing changed since start")
        << false << "none" << "L2_Exit" << c << true << false << true << none;
    QTest::newRow("nothing changed since Open")
        << true << "none" << "close box" << c << true << false << true << QByteArray("a\r\n");
    QTest::newRow("saved after the change")
        << true << "append, save" << "L2_Exit" << c << true << false << true
        << QByteArray("a\r\nb\r\n");
    QTest::newRow("cleared by New after the change")
        << true << "append, new" << "close box" << c << true << false << true
        << QByteArray("a\r\n");
    QTest::newRow("appended, Cancel keeps the window")
        << true << "append" << "L2_Exit" << c << true << true << false << QByteArray("a\r\n");
    QTest::newRow("appended, do not save")
        << true << "append" << "close box" << d << true << true << true << QByteArray("a\r\n");
    QTest::newRow("appended, save")
        << true << "append" << "L2_Exit" << s << true << true << true << QByteArray("a\r\nb\r\n");
    QTest::newRow("a panel edit counts")
        << true << "toggle" << "close box" << s << true << true << true << QByteArray("// a\r\n");
    QTest::newRow("untitled: saved through Save As")
        << false << "append" << "close box" << s << true << true << true
        << QByteArray("b\r\n");
    // named false empties chosenPaths, so the file dialog returns no name and the save fails
    // silently.
    QTest::newRow("untitled: a cancelled Save As keeps the window")
        << false << "append" << "L2_Exit" << s << false << true << false << none;
    // The euro sign cannot be saved; the window stays open and the file keeps "a\r\n".
    QTest::newRow("a failed save keeps the window")
        << true << "append euro" << "L2_Exit" << s << true << true << false << QByteArray("a\r\n");
    // clang-format on
}

void OpenCloseTest::closeAsksAboutUnsavedChanges() {
    QFETCH(bool, opened);
    QFETCH(QString, edit);
    QFETCH(QString, via);
    QFETCH(SaveChoice, choice);
    QFETCH(bool, named);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(QByteArray, saved);

    Editor& e = *m_editor;
    const QString file = tempPath(opened ? QStringLiteral("task.vt2") : QStringLiteral("new.vt2"));
    if (opened) {
        QVERIFY(writeBytes(file, "a\r\n"));
        e.open(file);
    }
    // "append euro" and "append" both append; only the former adds the unsavable character.
    if (edit.startsWith(QLatin1String("append")))
        e.window.tasks().append(edit.endsWith(QLatin1String("euro")) ? QStringLiteral(u"€")
                                                                     : QStringLiteral("b"));
    // Command4 on the selected row turns "a" into "// a", a panel edit that must also count as
    // unsaved.
    if (edit == QLatin1String("toggle")) {
        e.window.taskList().setCurrentIndex(0);
        QTest::mouseClick(e.taskListControl<QPushButton>(QStringLiteral("Command4")),
                          Qt::LeftButton);
        QCOMPARE(e.lines(), QStringList{"// a"});
    }
    if (edit.endsWith(QLatin1String(", save")))
        e.action(QStringLiteral("L2_Save"))->trigger();
    // New is answered yes, clearing the list so closing has nothing to ask about.
    if (edit.endsWith(QLatin1String(", new"))) {
        e.boxes.answers = {true};
        e.action(QStringLiteral("L2_New"))->trigger();
    }
    // Messages and dialog count are snapshotted so only the effects of closing are compared.
    const QStringList messagesBefore = e.boxes.messages;
    const int dialogsBefore = e.fileDialogs;

    // Questions from earlier steps such as New are cleared, so only the close question is counted.
    e.boxes.questions.clear();
    e.boxes.saveChoices = {choice};
    e.chosenPaths = named ? QStringList{file} : QStringList{};
    if (via == QLatin1String("L2_Exit"))
        e.action(via)->trigger();
    else
        e.window.close();

    QCOMPARE(e.boxes.questions, asked ? QStringList{kSaveQuestion} : QStringList{});
    QCOMPARE(e.window.isVisible(), !closed);
    QCOMPARE(fileBytes(file), saved);
    // Only an untitled list asks for a name, and only when the user chose to save.
    const bool savingAs = !opened && asked && choice == SaveChoice::Save;
    QCOMPARE(e.fileDialogs - dialogsBefore, savingAs ? 1 : 0);
    if (edit.endsWith(QLatin1String("euro")))
        QCOMPARE(e.boxes.messages, messagesBefore + QStringList{kCannotSave.arg(2) + u'\n' + file});
    else
        QCOMPARE(e.boxes.messages, messagesBefore);
    // A window kept open still holds its edit: "a" and "b" when opened, only "b" when untitled.
    if (!closed)
        QCOMPARE(e.window.tasks().count(), opened ? 2 : 1);
}

void OpenCloseTest::closeDuringRunEndsAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("a Fin line") << "Fin";
    QTest::newRow("the close box while a message box waits") << "close box";
}

// The list is set without saving, so only the run's own ending can explain why the window closes
// without the save question.
void OpenCloseTest::closeDuringRunEndsAtOnce() {
    QFETCH(QString, how);

    Editor& e = *m_editor;
    // Never saved, so closing at any other time would ask.
    e.window.tasks().setLines({QStringLiteral(u"Jmp：次はラベル [ nowhere ] から処理を続ける"),
                               write::Fin(), QStringLiteral(u"Lbl：*end")});
    if (how == QLatin1String("close box")) {
        // The window is closed from inside the hook, while the message box for the missing jump
        // target is still showing.
        e.boxes.whileShown = [&](const QString& text) {
            if (text == kJumpMissing)
                e.window.close();
        };
    }
    e.boxes.answers = {true};
    e.action(QStringLiteral("L2_Run"))->trigger();

    // Only the start question is asked, never kSaveQuestion, though the list is unsaved.
    QCOMPARE(e.boxes.questions, QStringList{kStartQuestion});
    QVERIFY(!e.window.isVisible());
}

QTEST_MAIN(OpenCloseTest)
#include "openclose_test.moc"
