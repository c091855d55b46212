#include "platform/portal/portaldesktop.h"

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
const QString kCannotClose =
    QStringLiteral(u"このデスクトップでは他のプログラムのウィンドウを閉じられません");

QString reasonFor(const portal::Session::Problem& problem) {
    switch (problem.answer) {
        case portal::Answer::Cancelled:
            return kCancelled;
        case portal::Answer::NoAnswer:
            return kNoAnswer;
        case portal::Answer::CallFailed:
            return kNoPortal.arg(problem.detail);
        case portal::Answer::Granted:
        case portal::Answer::Refused:
            break;
    }
    return kRefused;
}

bool isPress(MouseFlag flag) {
    return flag == MouseFlag::LeftDown || flag == MouseFlag::RightDown;
}

}  // namespace

PortalDesktop::PortalDesktop(const QDBusConnection& bus, std::chrono::milliseconds answerTimeout)
    : m_session(std::make_unique<portal::Session>(bus, answerTimeout)) {}

PortalDesktop::~PortalDesktop() {
    endRun();
}

void PortalDesktop::beginRun() {
    m_problem.reset();
    openSession();
}

void PortalDesktop::endRun() {
    releaseAll();
    m_session->close();
    m_problem.reset();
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
    if (const auto problem = m_session->open())
        m_problem = reasonFor(*problem);
}

// True when input may go out now. A desktop used without beginRun() opens its session at the
// first input; one that was refused is not asked again within the run.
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

void PortalDesktop::releaseAll() {
    // Held buttons and keys of a session that is gone were let go by the desktop with it.
    if (m_session->started()) {
        for (const qint32 button : m_heldButtons)
            m_session->pointerButton(button, portal::KeyState::Released);
        for (const auto& [virtualKey, keysym] : m_heldKeys)
            m_session->keyboardKeysym(keysym, portal::KeyState::Released);
    }
    m_heldButtons.clear();
    m_heldKeys.clear();
}

void PortalDesktop::setCursorPos(qint32 x, qint32 y) {
    if (!ready())
        return;
    m_lastPosition = QPoint(x, y);
    const QList<portal::Stream>& streams = m_session->streams();
    const auto holder = std::find_if(streams.begin(), streams.end(), [&](const auto& stream) {
        return stream.area.contains(m_lastPosition);
    });
    // A position off every shared screen stops at the edge of the first one.
    const portal::Stream& stream = holder != streams.end() ? *holder : streams.constFirst();
    double streamX = x;
    double streamY = y;
    if (!stream.area.isEmpty()) {
        streamX = std::clamp(x, stream.area.left(), stream.area.right()) - stream.area.left();
        streamY = std::clamp(y, stream.area.top(), stream.area.bottom()) - stream.area.top();
    }
    if (const auto problem = m_session->pointerMotionAbsolute(stream.node, streamX, streamY))
        m_problem = kInputRefused.arg(problem->detail);
}

QPoint PortalDesktop::cursorPos() {
    // Wayland shows no program the pointer outside its own windows; Qt knows where it was last.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QCursor::pos();
    return m_lastPosition;
}

void PortalDesktop::mouseEvent(MouseFlag flag) {
    const qint32 button =
        flag == MouseFlag::LeftDown || flag == MouseFlag::LeftUp ? kButtonLeft : kButtonRight;
    if (isPress(flag)) {
        if (!ready() || m_heldButtons.contains(button))
            return;
        m_heldButtons.insert(button);
    } else {
        if (!m_heldButtons.erase(button) || !ready())
            return;
    }
    sendButton(button, isPress(flag));
}

void PortalDesktop::keyEvent(quint8 virtualKey, KeyAction action) {
    if (action == KeyAction::Press) {
        const std::optional<quint32> keysym = keysymForVirtualKey(virtualKey);
        if (!keysym || m_heldKeys.contains(virtualKey) || !ready())
            return;
        m_heldKeys[virtualKey] = *keysym;
        sendKey(*keysym, true);
        return;
    }
    const auto held = m_heldKeys.find(virtualKey);
    if (held == m_heldKeys.end())
        return;
    const quint32 keysym = held->second;
    m_heldKeys.erase(held);
    if (ready())
        sendKey(keysym, false);
}

void PortalDesktop::sendButton(qint32 button, bool press) {
    const auto state = press ? portal::KeyState::Pressed : portal::KeyState::Released;
    if (const auto problem = m_session->pointerButton(button, state))
        m_problem = kInputRefused.arg(problem->detail);
}

void PortalDesktop::sendKey(quint32 keysym, bool press) {
    const auto state = press ? portal::KeyState::Pressed : portal::KeyState::Released;
    if (const auto problem = m_session->keyboardKeysym(keysym, state))
        m_problem = kInputRefused.arg(problem->detail);
}

WindowHandle PortalDesktop::foregroundWindow() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QWindow* focus = QGuiApplication::focusWindow())
            return focus->winId();
    }
    return kOtherProgramsWindow;
}

void PortalDesktop::closeWindow(WindowHandle window) {
    if (window != kOtherProgramsWindow && m_ownWindowCloser && m_ownWindowCloser(window))
        return;
    // Nothing on this desktop lets one program close another's window.
    m_problem = kCannotClose;
}

void PortalDesktop::setClipboardText(const QString& text) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear(QClipboard::Clipboard);
        clipboard->setText(text, QClipboard::Clipboard);
    }
}

}  // namespace velmorin
