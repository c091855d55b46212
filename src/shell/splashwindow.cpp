#include "shell/splashwindow.h"

#include "shell/appearance.h"
#include "shell/focussettle.h"
#include "shell/twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace velmorin {

SplashWindow::SplashWindow(QWidget* owner, Clock& clock)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips::size(5910, 3150));

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setGeometry(twips::rect(150, 60, 5625, 2955));
    m_frame->installEventFilter(this);

    auto* logo = new QLabel(m_frame);
    logo->setObjectName(QStringLiteral("imgLogo"));
    const QRect logoRect = twips::rect(120, 240, 1815, 1815);
    logo->setGeometry(logoRect);
    logo->setPixmap(appearance::programPixmap(logoRect.size()));
    logo->setScaledContents(true);

    QFont versionFont(appearance::proportionalFace());
    versionFont.setPointSizeF(12);
    versionFont.setBold(true);
    auto* version = new QLabel(QStringLiteral(u"ﾊﾞｰｼﾞｮﾝ " VELMORIN_VERSION), m_frame);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setFont(versionFont);
    version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    version->adjustSize();
    // Right-aligned text whose box starts at the given left edge.
    version->move(twips::toPixels(4200), twips::toPixels(1920));
    version->resize(m_frame->width() - version->x() - twips::toPixels(120), version->height());

    QFont nameFont(appearance::proportionalFace());
    nameFont.setPointSizeF(32.25);
    nameFont.setBold(true);
    auto* name = new QLabel(appearance::kCaption, m_frame);
    name->setObjectName(QStringLiteral("lblProductName"));
    name->setFont(nameFont);
    name->move(twips::toPixels(120), twips::toPixels(2160));
    name->adjustSize();

    // `Timer1` carries the close that comes due after three seconds (deleting it would cancel
    // the close); the clock drives it, so a test need not wait for it.
    auto* timer = new QObject(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    clock.callAfter(kShownFor, timer, [this] { close(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setFocusPolicy(Qt::StrongFocus);
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    // A box that opens right after (a recovery, a notice, the start question) waits for the
    // activation of the main window this close asks for.
    noteOwnWindowClosed();
    QWidget::closeEvent(event);
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    // A key that types something (a letter, Enter, Esc) closes the window; Shift alone does not.
    if (!event->text().isEmpty())
        close();
    else
        QWidget::keyPressEvent(event);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmorin
