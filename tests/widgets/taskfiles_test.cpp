// The editor's task files as a user meets them: files it must refuse, and files in another
// encoding.

#include "editor.h"

#include "language/taskfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

// Expected text of the one message box an open shows for a file read as UTF-8. Its two lines are
// joined by CRLF, and the UTF-8 rows compare the whole messages list to exactly this entry.
const QString kUtf8Notice = QStringLiteral(
    u"このファイルはUTF-8で書かれています\r\n"
    u"保存するときはShift_JIS（コードページ932）で保存します");

// Joins the numbered lines with CRLF and adds a final CRLF, so every line, the last one too, is
// terminated. crlfLines(10001) thus holds 10001 terminators, one line past the 10000 that still
// open.
QByteArray crlfLines(int count) {
    return numberedLines(count).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

}  // namespace

class TaskFilesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openRefusesFilesBeyondTheLimits_data();
    void openRefusesFilesBeyondTheLimits();
    void openReadsUtf8AndSaysSoOnce_data();
    void openReadsUtf8AndSaysSoOnce();

private:
    QString tempPath(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Editor> m_editor;
};

void TaskFilesTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_editor = std::make_unique<Editor>();
    m_editor->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_editor->window));
}

// The editor is destroyed before the temporary directory removes the files it opened.
void TaskFilesTest::cleanup() {
    m_editor.reset();
    m_dir.reset();
}

// Each row gives either lines or zeros. The rows straddle the line limit at 10000 and 10001, and
// the size row is 64 * 1024 * 1024 + 1 = 67108865 bytes, one byte past the limit.
void TaskFilesTest::openRefusesFilesBeyondTheLimits_data() {
    QTest::addColumn<int>("lines");        // a file of this many numbered lines …
    QTest::addColumn<qint64>("zeros");     // … or of this many zero bytes
    QTest::addColumn<QString>("refusal");  // empty: the file opens

    const QString tooManyLines =
        QStringLiteral(u"ファイルの行数が10000行を超えているため、開きませんでした\n");
    QTest::newRow("10000 lines open") << 10000 << qint64(0) << QString();
    QTest::newRow("10001 lines are refused") << 10001 << qint64(0) << tooManyLines;
    QTest::newRow("11002 lines are refused") << 11002 << qint64(0) << tooManyLines;
    QTest::newRow("more than 64 MB is refused before it is read")
        << 0 << qint64(64) * 1024 * 1024 + 1
        << QStringLiteral(u"ファイルの大きさが64MBを超えているため、開きませんでした\n");
}

void TaskFilesTest::openRefusesFilesBeyondTheLimits() {
    QFETCH(int, lines);
    QFETCH(qint64, zeros);
    QFETCH(QString, refusal);

    Editor& e = *m_editor;
    // A small file is opened first, so a refused open can be seen to keep it as the open file.
    const QString start = tempPath(QStringLiteral("start.vt2"));
    QVERIFY(writeBytes(start, "a\r\n"));
    e.open(start);
    const QString big = tempPath(QStringLiteral("big.vt2"));
    if (zeros > 0) {
        QFile file(big);
        // resize extends the new, empty file to the wanted length in zero bytes, without the test
        // writing them itself.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(zeros));
    } else {
        QVERIFY(writeBytes(big, crlfLines(lines)));
    }
    // The bytes are kept before the open so the refused file can be checked unchanged afterwards;
    // the zero file is checked by its size instead.
    const QByteArray bigBytes = zeros > 0 ? QByteArray() : fileBytes(big);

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
    // The start file's single line and the caption are as they were before the refused open.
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

// UTF-8 is recognised with or without a byte-order mark and brings the notice. Pure ASCII is read
// as code page 932 without one. The last row holds bytes that cannot be UTF-8, since 0x81 never
// begins a UTF-8 sequence.
void TaskFilesTest::openReadsUtf8AndSaysSoOnce_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("utf8");

    const QString wait = QStringLiteral(u"Wai：[ 500 ] ミリ秒停止する");
    QTest::newRow("UTF-8 without a byte-order mark")
        << (wait + QStringLiteral("\r\n")).toUtf8() << QStringList{wait} << true;
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + (wait + QStringLiteral(u"\r\n//\r\n")).toUtf8()
        << QStringList{wait, QStringLiteral("//")} << true;
    QTest::newRow("plain ASCII is a code page 932 file")
        << QByteArray("// abc\r\n") << QStringList{"// abc"} << false;
    QTest::newRow("code page 932")
        << QByteArray("Lbl\x81\x46*x\r\n") << QStringList{QStringLiteral(u"Lbl：*x")} << false;
}

void TaskFilesTest::openReadsUtf8AndSaysSoOnce() {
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
    // The file is compared with what taskfile::encode makes of the read lines, so a UTF-8 file is
    // expected to change on disk while the messages stay as they were.
    QCOMPARE(fileBytes(path), taskfile::encode(lines).bytes);
}

QTEST_MAIN(TaskFilesTest)
#include "taskfiles_test.moc"
