// The program's own message boxes, built as the program shows them, with its appearance.

#include "shell/messageboxes.h"
#include "shell/appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace velmorin;

namespace {

// The style of a desktop that puts pictures on the standard buttons, as the generic X11 one
// does.
class IconButtonsStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

class MessageBoxesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void buttonsCarryNoIcons_data();
    void buttonsCarryNoIcons();
};

void MessageBoxesTest::initTestCase() {
    appearance::apply(*qApp);
    QApplication::setStyle(new IconButtonsStyle);
}

// A Japanese desktop shows no pictures on OK and Cancel, whatever the style would add; every box
// has a close box only in its title bar.
void MessageBoxesTest::buttonsCarryNoIcons_data() {
    QTest::addColumn<std::function<void(MessageBoxes&)>>("show");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("message") << std::function<void(MessageBoxes&)>([](MessageBoxes& b) {
        b.message(nullptr, u"終了しました"_qs);
    }) << QStringList{u"OK"_qs};
    QTest::newRow("question") << std::function<void(MessageBoxes&)>([](MessageBoxes& b) {
        b.question(nullptr, u"作業を開始しますか"_qs);
    }) << QStringList{u"OK"_qs, u"キャンセル"_qs};
    QTest::newRow("save question, each button with its access key")
        << std::function<void(MessageBoxes&)>(
               [](MessageBoxes& b) { b.saveQuestion(nullptr, u"保存しますか？"_qs); })
        << QStringList{u"保存する(&S)"_qs, u"保存しない(&N)"_qs, u"キャンセル(&C)"_qs};
    QTest::newRow("number") << std::function<void(MessageBoxes&)>([](MessageBoxes& b) {
        b.askNumber(nullptr, u"記録の待機しきい値"_qs, u"ミリ秒"_qs, 100, 0, 60000);
    }) << QStringList{u"OK"_qs, u"キャンセル"_qs};
}

void MessageBoxesTest::buttonsCarryNoIcons() {
    QFETCH(std::function<void(MessageBoxes&)>, show);
    QFETCH(QStringList, buttons);

    QStringList seen;
    QStringList withIcons;
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        flags = box->windowFlags();
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            seen.append(button->text());
            if (!button->icon().isNull())
                withIcons.append(button->text());
        }
        box->reject();
    });
    QtMessageBoxes boxes;
    show(boxes);
    seen.sort();
    buttons.sort();
    QCOMPARE(seen, buttons);
    QCOMPARE(withIcons, QStringList());
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(MessageBoxesTest)
#include "messageboxes_test.moc"
