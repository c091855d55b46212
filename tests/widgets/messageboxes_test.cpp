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

// A Japanese desktop shows no pictures on OK and Cancel, whatever the style would add.
void MessageBoxesTest::buttonsCarryNoIcons_data() {
    QTest::addColumn<std::function<void(MessageBoxes&)>>("show");
    QTest::addColumn<int>("buttons");
    QTest::newRow("message") << std::function<void(MessageBoxes&)>([](MessageBoxes& b) {
        b.message(nullptr, u"終了しました"_qs);
    }) << 1;
    QTest::newRow("question") << std::function<void(MessageBoxes&)>([](MessageBoxes& b) {
        b.question(nullptr, u"作業を開始しますか"_qs);
    }) << 2;
}

void MessageBoxesTest::buttonsCarryNoIcons() {
    QFETCH(std::function<void(MessageBoxes&)>, show);
    QFETCH(int, buttons);

    QList<QAbstractButton*> seen;
    QStringList withIcons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->buttons();
        for (QAbstractButton* button : seen) {
            if (!button->icon().isNull())
                withIcons.append(button->text());
        }
        box->reject();
    });
    QtMessageBoxes boxes;
    show(boxes);
    QCOMPARE(seen.size(), buttons);
    QCOMPARE(withIcons, QStringList());
}

QTEST_MAIN(MessageBoxesTest)
#include "messageboxes_test.moc"
