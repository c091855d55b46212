/*
 * Tests the start-up splash shown over an owner widget, with a ManualClock so that time moves only
 * when a test calls advance. It checks which keys and clicks close the splash, that it closes at
 * exactly three seconds, and that it shows the icon. init builds a fresh owner and splash before
 * each test. cleanup destroys the owner and uses the QPointer to check that the splash went with
 * it.
 */
#include "doubles/manualclock.h"
#include "shell/splashwindow.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace velmorin;

class SplashTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void closesAfterThreeSeconds();
    void showsTheProgramIcon();

private:
    // The QPointer is null once the splash is deleted, so a splash that has been deleted counts as
    // closed, just like one that is hidden.
    bool splashOpen() const { return m_splash && m_splash->isVisible(); }

    ManualClock m_clock;
    std::unique_ptr<QWidget> m_owner;
    QPointer<SplashWindow> m_splash;
};

void SplashTest::init() {
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    m_splash = new SplashWindow(m_owner.get(), m_clock);
    m_splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_splash.data()));
    QCOMPARE(m_splash->objectName(), QStringLiteral("frmSplash"));
}

void SplashTest::cleanup() {
    // The splash belongs to its owner and goes with it.
    m_owner.reset();
    QVERIFY(m_splash.isNull());
}

// Letters, Enter and Esc close the splash; a modifier pressed alone or an arrow key does not.
void SplashTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << true;
    QTest::newRow("a capital letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << false;
    QTest::newRow("an arrow key") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
}

void SplashTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);

    QTest::keyClick(m_splash.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(splashOpen(), !closes);
    // Closing the splash never hides its owner.
    QVERIFY(m_owner->isVisible());
}

void SplashTest::clicks_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::newRow("on the frame") << "Frame1" << true;
    // The window's own margin, outside the frame.
    QTest::newRow("beside the frame") << "" << false;
}

void SplashTest::clicks() {
    QFETCH(QString, target);
    QFETCH(bool, closes);

    // An empty target clicks at 2,2 of the window itself, in the margin outside Frame1.
    if (target.isEmpty()) {
        QTest::mouseClick(m_splash.data(), Qt::LeftButton, {}, QPoint(2, 2));
    } else {
        auto* frame = m_splash->findChild<QFrame*>(target);
        QVERIFY(frame);
        QTest::mouseClick(frame, Qt::LeftButton);
    }
    QCOMPARE(splashOpen(), !closes);
}

void SplashTest::closesAfterThreeSeconds() {
    using namespace std::chrono;
    // At 2999.999 ms the splash is still open. One more microsecond reaches exactly 3000 ms, and
    // it closes.
    m_clock.advance(milliseconds(2999) + microseconds(999));
    QVERIFY(splashOpen());
    m_clock.advance(microseconds(1));
    QVERIFY(!splashOpen());
    QVERIFY(m_owner->isVisible());
}

// The icon comes from pictures built into the program; a build without them shows nothing.
void SplashTest::showsTheProgramIcon() {
    auto* logo = m_splash->findChild<QLabel*>(QStringLiteral("imgLogo"));
    QVERIFY(logo);
    const QPixmap pixmap = logo->pixmap();
    QVERIFY(!pixmap.isNull());
    // Drawn, not blank: the middle of the tile is opaque.
    QCOMPARE(pixmap.toImage().pixelColor(pixmap.rect().center()).alpha(), 255);
}

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
