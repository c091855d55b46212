#include "shell/panels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTitleBar>

namespace velmorin::panels {

namespace {

bool asksForCloseBox(const QStyleOption* option) {
    const auto* titleBar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    return !titleBar || titleBar->titleBarFlags.testFlag(Qt::WindowCloseButtonHint);
}

// The application's style, but a title bar without Qt::WindowCloseButtonHint has no close box:
// none is drawn and none is hit by a click.
class TitleBarStyle final : public QProxyStyle {
public:
    TitleBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control == CC_TitleBar && !asksForCloseBox(option)) {
            QStyleOptionTitleBar titleBar = *qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            titleBar.subControls &= ~SC_TitleBarCloseButton;
            QProxyStyle::drawComplexControl(control, &titleBar, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control == CC_TitleBar && part == SC_TitleBarCloseButton && !asksForCloseBox(option))
            return {};
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
};

// Takes every close request of the panel it watches before the frame passes it on to the
// contents (which a close would hide for good, a later show of the frame notwithstanding).
class CloseFilter final : public QObject {
public:
    CloseFilter(QMdiSubWindow* panel, OnClose onClose) : QObject(panel), m_onClose(onClose) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        if (m_onClose == OnClose::Hide)
            static_cast<QWidget*>(watched)->hide();
        event->ignore();
        return true;
    }

private:
    OnClose m_onClose;
};

}  // namespace

void keep(QMdiSubWindow* panel, OnClose onClose) {
    // A work area deletes the frames it makes when they close.
    panel->setAttribute(Qt::WA_DeleteOnClose, onClose == OnClose::Discard);
    if (onClose != OnClose::Discard)
        panel->installEventFilter(new CloseFilter(panel, onClose));
    auto* style = new TitleBarStyle;
    style->setParent(panel);
    panel->setStyle(style);
}

}  // namespace velmorin::panels
