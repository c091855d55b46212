// 実行 → ホットキー…: a key bound by pressing it, kept in the settings and shown; a key bound twice
// refused in a box; 試す hands the chosen binding over; 削除 removes it.

#include "editor.h"

#include "platform/settingsfile.h"
#include "shell/hotkeywindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmorin;
using namespace velmorin::testing;

class HotkeyWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QSettings reads XDG_CONFIG_HOME once per process.
    void initTestCase() {
        // The config directory lives under the temporary home, so the bindings this test saves
        // stay out of the user's settings.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
        // An empty task file, whose name is what the file chooser returns.
        QFile task(m_home.filePath(QStringLiteral("a.vt2")));
        QVERIFY(task.open(QIODevice::WriteOnly));
        m_task = task.fileName();
    }

    void bindsAKeyByItsPressTriesAndRemovesIt() {
        Editor e;
        QList<Binding> tried;
        // The tryBinding hook records each binding handed to it; the other hooks stay empty or
        // return the prepared file.
        auto* hotkeys = new HotkeyWindow(e.window, e.boxes,
                                         {.tryBinding = [&](const Binding& b) { tried.append(b); },
                                          .desktopCheck = {},
                                          .chooseFile = [this](QWidget*) { return m_task; },
                                          .pressKey = {}});
        e.action(QStringLiteral("L2_Hotkeys"))->trigger();
        QVERIFY(hotkeys->isVisible());
        auto* table = hotkeys->findChild<QTableWidget*>(QStringLiteral("List1"));
        QCOMPARE(table->rowCount(), 0);
        auto* speed = hotkeys->findChild<QComboBox*>(QStringLiteral("Combo1"));
        // The chosen speed is kept as 2 in the saved binding.
        speed->setCurrentIndex(speed->findText(QStringLiteral(u"2 ×")));

        // The key is set by pressing it: a modifier alone is not yet a key.
        const auto press = [] {
            // This is queued before the click because the click opens a modal key box, and that
            // box's event loop runs the timer; Control alone is ignored, then Ctrl+Alt+1 becomes
            // the key.
            QTimer::singleShot(0, [] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(box);
                QTest::keyClick(box, Qt::Key_Control, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
            });
        };
        press();
        hotkeys->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("ctrl+alt+1"));
        QCOMPARE(table->item(0, 1)->text(), m_task);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral(u"2 ×"));
        // A fresh read of the settings shows the binding was saved, not only shown in the table.
        QSettings settings = programSettings();
        const Binding kept{.key = QStringLiteral("ctrl+alt+1"), .file = m_task, .speed = 2};
        QCOMPARE(BindingList::load(settings).entries(), QList<Binding>{kept});

        // The same key a second time is refused with a box, and no row is added.
        press();
        hotkeys->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCOMPARE(e.boxes.messages.size(), 1);
        QVERIFY(e.boxes.messages[0].contains(QStringLiteral(u"既に")));
        QCOMPARE(table->rowCount(), 1);

        // With no row chosen, 試す only beeps and hands nothing over.
        hotkeys->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        QCOMPARE(e.boxes.beeps, 1);  // nothing chosen
        table->selectRow(0);
        hotkeys->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        QCOMPARE(tried, QList<Binding>{kept});

        // Row 0 is still selected, so 削除 removes it from both the table and the settings.
        hotkeys->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QCOMPARE(table->rowCount(), 0);
        QSettings after = programSettings();
        QVERIFY(BindingList::load(after).entries().isEmpty());
    }

    // Where the keys cannot be bound from here, the window says so above the list, as plain
    // text; elsewhere it says nothing.
    void showsTheNoteWhereKeysCannotBeBound() {
        Editor e;
        // With no hooks, the note label starts hidden.
        HotkeyWindow hotkeys(e.window, e.boxes, {});
        e.action(QStringLiteral("L2_Hotkeys"))->trigger();
        auto* label = hotkeys.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(label);
        QVERIFY(!label->isVisible());
        // The markup in the note must show literally, which the plain-text format check confirms.
        const QString note = QStringLiteral(
            u"割り当てられません：\n'/opt/<b>x</b>/velmorin2' '--start' タスクファイル");
        hotkeys.setNote(note);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), note);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // An empty note hides the label again.
        hotkeys.setNote({});
        QVERIFY(!label->isVisible());
    }

private:
    // The temporary home lasts as long as the test object, so both tests share the settings path
    // set in initTestCase.
    QTemporaryDir m_home;
    QString m_task;
};

QTEST_MAIN(HotkeyWindowTest)
#include "hotkeywindow_test.moc"
