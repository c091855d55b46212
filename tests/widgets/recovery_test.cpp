// Recovery copies in the program's windows: the question at the start and the life of a copy,
// which is deleted only by 破棄する or once the list it restored is safe.

#include "editor.h"

#include "shell/messageboxes.h"
#include "shell/recovery.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

const QStringList kKeptLines = {QStringLiteral(u"Var：変数 [ ａ ] の準備をする"),
                                QStringLiteral(u"Msg：[ 済 ] とメッセージを表示する")};

QStringList copiesOnDisk() {
    return QDir(recovery::folder())
        .entryList({QStringLiteral("recovery-*")}, QDir::Files | QDir::System, QDir::Name);
}

// Does this to the box once it is open, from inside its own event loop.
void whenBoxOpens(std::function<void(QMessageBox&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        act(*box);
    });
    poll->start(10);
}

QPushButton* buttonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// What is on disk once the restored list's window is gone.
enum class Left { Nothing, TheCopy, ANewCopy };

// The window as the program builds it, with the program's own message boxes.
struct ProgramWindow {
    EventList events;
    LogDesktop desktop{events};
    LogMachine machine{events};
    QtMessageBoxes boxes;
    MainWindow window{desktop, machine, boxes};
};

// The recovery question's text as the program's own box shows it, which is closed unanswered.
struct QuestionLabel {
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    QFont font;
};
QuestionLabel recoveryQuestion() {
    ProgramWindow p;
    QuestionLabel shown;
    whenBoxOpens([&](QMessageBox& box) {
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = {label->textFormat(), label->text(), label->font()};
        box.close();
    });
    p.window.offerRecovery();
    return shown;
}

}  // namespace

class RecoveryTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void questionKeepsTheCopyUnlessDiscarded_data();
    void questionKeepsTheCopyUnlessDiscarded();
    void questionShowsThePathAsItStands();
    void questionKeepsTheCountWithItsUnit();
    void copyLivesUntilTheListIsSafe_data();
    void copyLivesUntilTheListIsSafe();

private:
    std::unique_ptr<QTemporaryDir> m_state;
    std::unique_ptr<QTemporaryDir> m_files;
    bool m_leftOpen = false;
};

void RecoveryTest::init() {
    m_state = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
}

void RecoveryTest::cleanup() {
    qunsetenv("XDG_STATE_HOME");
    m_state.reset();
    m_files.reset();
}

// Only 破棄する deletes the copy. Esc, the close box and a signal ending the program while the
// question is open leave it for the next start, and the list as it was.
void RecoveryTest::questionKeepsTheCopyUnlessDiscarded_data() {
    using Act = std::function<void(QMessageBox&, MainWindow&)>;
    QTest::addColumn<Act>("answer");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("copyKept");
    QTest::newRow("復元する") << Act([](QMessageBox& box, MainWindow&) {
        buttonNamed(box, QStringLiteral(u"復元する(&R)"))->click();
    }) << true << true;
    QTest::newRow("破棄する") << Act([](QMessageBox& box, MainWindow&) {
        buttonNamed(box, QStringLiteral(u"破棄する(&D)"))->click();
    }) << false << false;
    QTest::newRow("Esc") << Act([](QMessageBox& box, MainWindow&) {
        QTest::keyClick(&box, Qt::Key_Escape);
    }) << false << true;
    QTest::newRow("close box") << Act([](QMessageBox& box, MainWindow&) { box.close(); }) << false
                               << true;
    QTest::newRow("closed by a signal") << Act([this](QMessageBox& box, MainWindow& window) {
        window.endBySignal();
        // Still open, the program would wait on it; closed here so that the test can say so.
        if (box.isVisible()) {
            m_leftOpen = true;
            box.reject();
        }
    }) << false << true;
}

void RecoveryTest::questionKeepsTheCopyUnlessDiscarded() {
    QFETCH(std::function<void(QMessageBox&, MainWindow&)>, answer);
    QFETCH(bool, restored);
    QFETCH(bool, copyKept);
    const QString path = m_files->filePath(QStringLiteral("kept.vt2"));
    QVERIFY(recovery::save(kKeptLines, path));
    const QStringList before = copiesOnDisk();

    ProgramWindow p;
    QStringList buttons;
    whenBoxOpens([&](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->isVisibleTo(&box))
                buttons.append(button->text());
        }
        answer(box, p.window);
    });
    m_leftOpen = false;
    QCOMPARE(p.window.offerRecovery(), restored);
    QVERIFY2(!m_leftOpen, "the question stayed open after the signal");

    QCOMPARE(buttons,
             (QStringList{QStringLiteral(u"復元する(&R)"), QStringLiteral(u"破棄する(&D)")}));
    QCOMPARE(p.window.tasks().lines(), restored ? kKeptLines : QStringList());
    QCOMPARE(copiesOnDisk(), copyKept ? before : QStringList());
}

// The path is shown as it stands: a folder named with markup is no heading, and "%2" in it is
// not the line count.
void RecoveryTest::questionShowsThePathAsItStands() {
    const QString folder = m_files->filePath(QStringLiteral("<h1><font color=red>大</font></h1>"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/100%2.vt2");
    QVERIFY(recovery::save(kKeptLines, path));

    const QuestionLabel shown = recoveryQuestion();
    QCOMPARE(shown.format, Qt::PlainText);
    QCOMPARE(QString(shown.text).remove(QChar(0x2060)),
             QStringLiteral(u"前回は保存されずに終了した作業内容があります（%1、2行）\r\n"
                            u"復元しますか？")
                 .replace(QStringLiteral("%1"), path));
}

// However long the path, the box wraps the question between words, never between the count and
// its 行.
void RecoveryTest::questionKeepsTheCountWithItsUnit() {
    const QString path = m_files->filePath(
        QStringLiteral(u"とても長いフォルダーの名前/その下の作業/毎日の作業.vt2"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(recovery::save(QStringList(20, kKeptLines.first()), path));
    const QuestionLabel shown = recoveryQuestion();
    const QFont& font = shown.font;
    QVERIFY(shown.text.contains(QStringLiteral("20")));
    // Every width the box may give the label: wherever the line wraps, 行 keeps its number.
    const QString firstLine = shown.text.section(QStringLiteral("\r\n"), 0, 0);
    const int whole = QFontMetrics(font).horizontalAdvance(firstLine);
    for (int width = whole / 8; width < whole; ++width) {
        QTextLayout layout(firstLine, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        for (int i = 1; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QString text = firstLine.mid(line.textStart(), line.textLength());
            QVERIFY2(!text.startsWith(u'行'),
                     qPrintable(QStringLiteral("at %1 px: %2").arg(width).arg(text)));
        }
    }
}

// Restored, the list is the copy's until it is saved: a crash before that (nothing runs after a
// SIGKILL) finds the copy at the next start. A signal ending the program again keeps the list
// once, in a new copy. The user throwing the list away takes the copy with it.
void RecoveryTest::copyLivesUntilTheListIsSafe_data() {
    using Act = std::function<void(Editor&, const QString& dir)>;
    QTest::addColumn<Act>("after");
    QTest::addColumn<Left>("left");
    QTest::newRow("saved") << Act([](Editor& e, const QString& dir) {
        e.action(QStringLiteral("L2_Save"))->trigger();
        QCOMPARE(fileBytes(dir + QStringLiteral("/kept.vt2")).count("\r\n"), 2);
    }) << Left::Nothing;
    QTest::newRow("saved under another name")
        << Act([](Editor& e, const QString& dir) { e.saveAs(dir + QStringLiteral("/other.vt2")); })
        << Left::Nothing;
    QTest::newRow("a save that fails") << Act([](Editor& e, const QString& dir) {
        e.saveAs(dir + QStringLiteral("/no-such-folder/other.vt2"));
        QCOMPARE(e.boxes.messages.size(), 1);
    }) << Left::TheCopy;
    QTest::newRow("no save before the end (SIGKILL)")
        << Act([](Editor&, const QString&) {}) << Left::TheCopy;
    QTest::newRow("ended by a signal again") << Act([](Editor& e, const QString&) {
        e.window.tasks().append(QStringLiteral(u"Var：変数 [ ｂ ] の準備をする"));
        e.window.endBySignal();
    }) << Left::ANewCopy;
    QTest::newRow("新規作成, 作業内容を全て削除しますか answered OK")
        << Act([](Editor& e, const QString&) {
               e.boxes.answers = {true};
               e.action(QStringLiteral("L2_New"))->trigger();
           })
        << Left::Nothing;
    QTest::newRow("新規作成 cancelled") << Act([](Editor& e, const QString&) {
        e.boxes.answers = {false};
        e.action(QStringLiteral("L2_New"))->trigger();
    }) << Left::TheCopy;
    QTest::newRow("another file opened") << Act([](Editor& e, const QString& dir) {
        QVERIFY(writeBytes(dir + QStringLiteral("/other.vt2"), "Var\r\n"));
        e.boxes.answers = {true};
        e.open(dir + QStringLiteral("/other.vt2"));
    }) << Left::Nothing;
    QTest::newRow("closed, 保存しない") << Act([](Editor& e, const QString&) {
        e.boxes.saveChoices = {MessageBoxes::SaveChoice::Discard};
        e.window.close();
    }) << Left::Nothing;
    QTest::newRow("closed, キャンセル") << Act([](Editor& e, const QString&) {
        e.boxes.saveChoices = {MessageBoxes::SaveChoice::Cancel};
        e.window.close();
    }) << Left::TheCopy;
}

void RecoveryTest::copyLivesUntilTheListIsSafe() {
    QFETCH(std::function<void(Editor&, const QString&)>, after);
    QFETCH(Left, left);
    const QString path = m_files->filePath(QStringLiteral("kept.vt2"));
    QVERIFY(writeBytes(path, "Var\r\n"));
    QVERIFY(recovery::save(kKeptLines, path));
    const QStringList copy = copiesOnDisk();
    {
        Editor e;
        e.boxes.choices = {MessageBoxes::Choice::First};
        QVERIFY(e.window.offerRecovery());
        QCOMPARE(copiesOnDisk(), copy);
        after(e, m_files->path());
    }

    const QStringList now = copiesOnDisk();
    switch (left) {
        case Left::Nothing:
            QCOMPARE(now, QStringList());
            break;
        case Left::TheCopy:
            QCOMPARE(now, copy);
            QCOMPARE(recovery::newest()->lines, kKeptLines);
            break;
        case Left::ANewCopy:
            // The list and its name, under a new name of their own.
            QCOMPARE(now.size(), 2);
            QVERIFY(!now.contains(copy.first()));
            QCOMPARE(recovery::newest()->lines,
                     kKeptLines + QStringList{QStringLiteral(u"Var：変数 [ ｂ ] の準備をする")});
            QCOMPARE(recovery::newest()->path, path);
            break;
    }
}

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
