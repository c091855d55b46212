#include "platform/portal/portaldesktop.h"

#include "platform/eventloopwait.h"
#include "platform/keys/vkeys.h"
#include "platform/portal/portalsession.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace velmorin {

namespace {

// Linux evdev codes of the two buttons.
constexpr qint32 kButtonLeft = 0x110;
constexpr qint32 kButtonRight = 0x111;
// A frame of a 60 Hz output, and a little more.
constexpr std::chrono::milliseconds kMoveLands{20};

// Wayland tells no program which other program's window is in front; this stands for it.
constexpr WindowHandle kOtherProgramsWindow = std::numeric_limits<WindowHandle>::max();

const QString kNoPortal = QStringLiteral(
    u"リモート操作のポータル（org.freedesktop.portal.RemoteDesktop）が使えないため、"
    u"キーとマウスを操作できません：%1");
const QString kCancelled = QStringLiteral(
    u"デスクトップでリモート操作が許可されなかったため、キーとマウスを操作できません");
const QString kRefused =
    QStringLiteral(u"デスクトップがリモート操作を断ったため、キーとマウスを操作できません");
const QString kNoAnswer = QStringLiteral(
    u"デスクトップからリモート操作の許可の返事がなかったため、キーとマウスを操作できません");
const QString kEnded =
    QStringLiteral(u"デスクトップがリモート操作を終えたため、キーとマウスを操作できません");
const QString kInputRefused =
    QStringLiteral(u"デスクトップがキーまたはマウスの操作を受け付けませんでした：%1");
const QString kNoDevices = QStringLiteral(
    u"デスクトップの確認で「リモート操作を許可」がオフのまま共有されたため、キーとマウスを"
    u"操作できません。「リモート操作を許可」をオンにして共有し、もう一度実行してください");
const QString kCannotClose =
    QStringLiteral(u"このデスクトップでは他のプログラムのウィンドウを閉じられません");
const QString kNoKey = QStringLiteral(
    u"デスクトップのキー配列に、仮想キーコード 0x%1 のキー（keysym 0x%2）がないため入力できません");
const QString kNoClipboard = QStringLiteral(
    u"このデスクトップでは、プログラムのウィンドウが前面にあるときしかクリップボードに文字列を"
    u"送れません");

// Why the run cannot use the desktop; nothing for a question the program closed itself, as the
// run was ending: that is no fault of the desktop, and the next run asks again.
std::optional<QString> reasonFor(const portal::Session::Problem& problem) {
    switch (problem.answer) {
        case portal::Answer::Withdrawn:
            return std::nullopt;
        case portal::Answer::Cancelled:
            return kCancelled;
        case portal::Answer::NoAnswer:
            return kNoAnswer;
        case portal::Answer::CallFailed:
            return kNoPortal.arg(problem.detail);
        case portal::Answer::NoDevices:
            return kNoDevices;
        case portal::Answer::Granted:
        case portal::Answer::Refused:
            break;
    }
    return kRefused;
}

constexpr quint32 kKeypad0 = 0xffb0;
constexpr quint32 kKeypad9 = 0xffb9;
constexpr quint32 kKeypadDecimal = 0xffae;
constexpr quint32 kDigit0 = 0x30;
constexpr quint32 kPeriod = 0x2e;

// GNOME and KDE type a keysym with the first key that holds it and add Shift for its second
// level. A keypad digit is on the keypad key's Num Lock level, where Shift gives the navigation
// key instead (Shift_L and KP_Insert arrive, whatever the Num Lock state), so the digit goes as
// the digit's own keysym, which types it on every layout.
quint32 portalKeysym(quint32 keysym) {
    if (keysym >= kKeypad0 && keysym <= kKeypad9)
        return kDigit0 + (keysym - kKeypad0);
    if (keysym == kKeypadDecimal)
        return kPeriod;
    return keysym;
}

// How far a point lies outside a rectangle (0 inside), squared.
qint64 distanceSquared(const QRect& area, QPoint point) {
    const qint64 dx = point.x() < area.left()    ? qint64{area.left()} - point.x()
                      : point.x() > area.right() ? qint64{point.x()} - area.right()
                                                 : 0;
    const qint64 dy = point.y() < area.top()      ? qint64{area.top()} - point.y()
                      : point.y() > area.bottom() ? qint64{point.y()} - area.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

}  // namespace

PortalDesktop::PortalDesktop(const QDBusConnection& bus, PortalSetup setup)
    : m_session(
          std::make_unique<portal::Session>(bus, setup.answerTimeout, std::move(setup.tokens))),
      m_parentWindow(std::move(setup.parentWindow)),
      m_clipboard(std::move(setup.clipboard)),
      m_readKeymap(std::move(setup.readKeymap)),
      m_afterQuestion(std::move(setup.afterQuestion)),
      m_pressWaitsForMove(qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                              .split(u':', Qt::SkipEmptyParts)
                              .contains(QStringLiteral("KDE"), Qt::CaseInsensitive)) {}

PortalDesktop::~PortalDesktop() {
    releaseAll();
    m_session->close();
}

bool PortalDesktop::settle() {
    if (!m_session->sending())
        return false;
    if (const auto problem = m_session->settle())
        inputRefused(problem->detail);
    return true;
}

// The session opens only at the run's first input: a list that never touches the desktop must
// not have the desktop ask its user.
void PortalDesktop::beginRun(const std::function<bool()>& stopping) {
    RealDesktop::beginRun(stopping);
    m_problem.reset();
    // A session the desktop ended is forgotten: this run asks again.
    if (m_session->closedByDesktop())
        m_session->close();
}

// The session outlives the run: a desktop that asks at each new session (GNOME) asks once.
void PortalDesktop::endRun() {
    releaseAll();
    // Nothing the run sent is still on its way once it has ended.
    m_session->settle();
    RealDesktop::endRun();
    m_problem.reset();
    m_keymap.reset();
}

std::optional<QString> PortalDesktop::unavailableReason() const {
    if (m_problem)
        return m_problem;
    if (m_session->closedByDesktop())
        return kEnded;
    return std::nullopt;
}

void PortalDesktop::openSession() {
    if (m_session->started())
        return;
    const auto problem = m_session->open(m_parentWindow ? m_parentWindow() : QString(),
                                         [this] { return runStopping(); });
    if (problem)
        m_problem = reasonFor(*problem);
    if (m_afterQuestion && !runStopping())
        m_afterQuestion();
}

// True when input may go out now: the session opens at the first input; one that was refused
// is not asked again within the run.
bool PortalDesktop::ready() {
    if (m_problem)
        return false;
    if (m_session->closedByDesktop()) {
        m_problem = kEnded;
        return false;
    }
    openSession();
    return !m_problem && m_session->started();
}

// A release goes out while the session lasts, whatever stopped the run: held buttons and keys of
// a session that is gone were let go by the desktop with it. It never opens a session.
bool PortalDesktop::mayRelease() const {
    return m_session->started() && !m_session->closedByDesktop();
}

void PortalDesktop::inputRefused(const QString& detail) {
    if (!m_problem)
        m_problem = kInputRefused.arg(detail);
}

void PortalDesktop::setCursorPos(qint32 x, qint32 y) {
    if (!ready())
        return;
    m_lastPosition = QPoint(x, y);
    const QList<portal::Stream>& streams = m_session->streams();
    const auto nearest =
        std::min_element(streams.begin(), streams.end(), [this](const auto& a, const auto& b) {
            return distanceSquared(a.area, m_lastPosition) <
                   distanceSquared(b.area, m_lastPosition);
        });
    const portal::Stream& stream = *nearest;
    double streamX = x;
    double streamY = y;
    if (!stream.area.isEmpty()) {
        streamX = std::clamp(x, stream.area.left(), stream.area.right()) - stream.area.left();
        streamY = std::clamp(y, stream.area.top(), stream.area.bottom()) - stream.area.top();
    }
    if (const auto problem = m_session->pointerMotionAbsolute(stream.node, streamX, streamY))
        inputRefused(problem->detail);
    m_movedAt = systemClock().now();
}

QPoint PortalDesktop::cursorPos() {
    // What reads the desktop sees the input sent before it.
    settle();
    // Wayland shows no program the pointer outside its own windows; Qt knows where it was last.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QCursor::pos();
    return m_lastPosition;
}

bool PortalDesktop::sendButton(MouseButton button, bool down) {
    if (down ? !ready() : !mayRelease())
        return false;
    if (down && m_movedAt && m_pressWaitsForMove) {
        // kwin may hand a press that follows a move within the same moment to the window before
        // the move (wev saw the click at the old place, then the motion): the press waits until
        // the move has had a frame's time to land. mutter keeps them in order.
        const Clock::Duration since = systemClock().now() - *m_movedAt;
        if (since < kMoveLands)
            waitUntil([] { return false; }, kMoveLands - since, systemClock());
        m_movedAt.reset();
    }
    const auto state = down ? portal::KeyState::Pressed : portal::KeyState::Released;
    if (const auto problem = m_session->pointerButton(
            button == MouseButton::Left ? kButtonLeft : kButtonRight, state))
        inputRefused(problem->detail);
    return true;
}

// The portal takes a keysym its compositor has no key for and drops it without a word (GNOME
// and KDE log "No keycode found"), so such a key is refused here, where the run can say so.
bool PortalDesktop::typeable(quint32 keysym) {
    if (!m_keymap)
        m_keymap = m_readKeymap ? m_readKeymap() : std::function<bool(quint32)>();
    return !*m_keymap || (*m_keymap)(keysym);
}

bool PortalDesktop::sendKey(quint8 virtualKey, bool down) {
    const std::optional<quint32> mapped = keysymForVirtualKey(virtualKey);
    if (!mapped || (down ? !ready() : !mayRelease()))
        return false;
    const quint32 keysym = portalKeysym(*mapped);
    if (down && !typeable(keysym)) {
        const QString code = QString::number(virtualKey, 16).toUpper().rightJustified(2, u'0');
        m_problem = kNoKey.arg(code, QString::number(keysym, 16));
        return false;
    }
    const auto state = down ? portal::KeyState::Pressed : portal::KeyState::Released;
    if (const auto problem = m_session->keyboardKeysym(keysym, state))
        inputRefused(problem->detail);
    return true;
}

WindowHandle PortalDesktop::foregroundWindow() {
    settle();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QWindow* focus = QGuiApplication::focusWindow())
            return focus->winId();
    }
    return kOtherProgramsWindow;
}

void PortalDesktop::closeOtherWindow(WindowHandle) {
    // Nothing on this desktop lets one program close another's window.
    fallShort(kCannotClose);
}

std::optional<QString> PortalDesktop::heldClipboardText() const {
    return m_clipboard ? m_clipboard->heldText() : std::nullopt;
}

void PortalDesktop::setClipboardText(const QString& text) {
    settle();
    if (m_clipboard) {
        if (!m_clipboard->setText(text))
            fallShort(kNoClipboard);
        return;
    }
    // A Wayland compositor takes a selection only from the client that has the focus.
    const bool active = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                        QGuiApplication::focusWindow();
    QClipboard* clipboard = active ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) {
        fallShort(kNoClipboard);
        return;
    }
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

}  // namespace velmorin
