// 実行 → 速度: the choice is kept in the settings, comes back at the next start, and the window's
// next run waits by it.

#include "editor.h"

#include "platform/settingsfile.h"
#include "shell/speedmenu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

// The checked entries of the menu, by object name.
QStringList checked(Editor& e) {
    QStringList names;
    for (QAction* action : e.menu(QStringLiteral("L2_Speed"))->actions()) {
        if (action->isChecked())
            names.append(action->objectName());
    }
    return names;
}

}  // namespace

class SpeedMenuTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QSettings reads XDG_CONFIG_HOME once per process: one folder serves every test, emptied
    // before each.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit()); }
    void init() { QVERIFY(QDir(m_home.path()).removeRecursively()); }

    void offersTheFiveSpeedsAndStartsAtOne() {
        Editor e;
        QMenu* menu = e.menu(QStringLiteral("L2_Speed"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral(u"速度(&D)"));
        QStringList captions;
        for (QAction* action : menu->actions())
            captions.append(action->text());
        QCOMPARE(captions, (QStringList{QStringLiteral(u"0.5 ×"), QStringLiteral(u"1 ×"),
                                        QStringLiteral(u"2 ×"), QStringLiteral(u"5 ×"),
                                        QStringLiteral(u"10 ×")}));
        QCOMPARE(checked(e), QStringList{QStringLiteral("L3_Speed1")});
    }

    void theChoiceIsKeptForTheNextStart() {
        {
            Editor e;
            e.action(QStringLiteral("L3_Speed05"))->trigger();
            QCOMPARE(checked(e), QStringList{QStringLiteral("L3_Speed05")});
        }
        QCOMPARE(programSettings().value(QStringLiteral("run/speed")).toString(),
                 QStringLiteral("0.5"));
        Editor again;
        QCOMPARE(again.window.speedMenu().speed(), 0.5);
        QCOMPARE(checked(again), QStringList{QStringLiteral("L3_Speed05")});
    }

    void aSpeedTheMenuDoesNotOfferRunsAtOne() {
        for (const char* kept : {"3", "0", "fast"}) {
            programSettings().setValue(QStringLiteral("run/speed"), QString::fromLatin1(kept));
            Editor e;
            QCOMPARE(e.window.speedMenu().speed(), 1.0);
            QCOMPARE(checked(e), QStringList{QStringLiteral("L3_Speed1")});
        }
    }

    // At 1 × the wait would last more than 3 s; at 10 × it is over long before.
    void theNextRunWaitsByTheChoice() {
        Editor e;
        e.action(QStringLiteral("L3_Speed10"))->trigger();
        e.window.tasks().append(QStringLiteral(u"Wai：[ 3000 ] ミリ秒停止する"));
        e.boxes.answers = {true};
        QElapsedTimer timer;
        timer.start();
        e.action(QStringLiteral("L2_Run"))->trigger();
        QCOMPARE(e.boxes.messages, QStringList{kFinished});
        QVERIFY2(timer.elapsed() < 3000, QByteArray::number(timer.elapsed()).constData());
        QVERIFY(timer.elapsed() > 300);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(SpeedMenuTest)
#include "speedmenu_test.moc"
