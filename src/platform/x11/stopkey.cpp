#include "platform/x11/stopkey.h"

#include "platform/keys/keynames.h"
#include "platform/x11/keygrab.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>

#include <vector>

namespace velmorin {

namespace {

const char* const kDefaultKeys = "Pause,ctrl+alt+Pause";
constexpr int kReleaseWaitMs = 3000;

}  // namespace

struct StopKey::Connection {
    ::Display* dpy = nullptr;
    ::Window root = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<x11::keygrab::Combination> grabbed;
    // The stop key that was pressed, while its release is still to come to us.
    KeyCode awaitingRelease = 0;
    QTimer releaseTimeout;
    bool triedToConnect = false;
};

StopKey::StopKey() : m_x(std::make_unique<Connection>()) {}

bool StopKey::connectOnce() {
    // Its own connection, opened at the first run: a program that never runs needs none.
    if (m_x->dpy || m_x->triedToConnect)
        return m_x->dpy != nullptr;
    m_x->triedToConnect = true;
    m_x->dpy = x11::keygrab::openDisplay(m_x->root, m_x->notifier, [this] { readEvents(); });
    if (!m_x->dpy)
        return false;
    // A release that never comes (the key's press and release were both queued while the
    // keyboard was frozen) must not keep the keyboard from the user.
    m_x->releaseTimeout.setSingleShot(true);
    m_x->releaseTimeout.setInterval(kReleaseWaitMs);
    QObject::connect(&m_x->releaseTimeout, &QTimer::timeout, [this] { endReleaseWait(); });
    return true;
}

StopKey::~StopKey() {
    if (!m_x->dpy)
        return;
    release();
    endReleaseWait();
    m_x->notifier.reset();
    XCloseDisplay(m_x->dpy);
}

QStringList StopKey::configuredKeys() {
    const QByteArray given = qgetenv("VELMORIN2_STOP_KEYS");
    const QString keys =
        QString::fromLocal8Bit(given.trimmed().isEmpty() ? QByteArray(kDefaultKeys) : given);
    QStringList list;
    for (const QString& key : keys.split(u',', Qt::SkipEmptyParts))
        list.append(key.trimmed());
    return list;
}

QStringList StopKey::grab() {
    QStringList problems;
    if (!connectOnce() || !m_x->grabbed.empty())
        return problems;
    namespace keygrab = x11::keygrab;
    for (const QString& key : configuredKeys()) {
        const std::optional<keynames::KeyChord> chord = keynames::parse(key);
        const KeyCode keycode = chord ? XKeysymToKeycode(m_x->dpy, chord->keysym) : 0;
        if (keycode == 0) {
            problems.append(QStringLiteral(u"停止キー '%1' は分かりません").arg(key));
            continue;
        }
        const unsigned modifiers = keygrab::modifierMask(chord->modifiers);
        if (keygrab::switchesTerminal(m_x->dpy, keycode, modifiers)) {
            problems.append(
                QStringLiteral(u"停止キー '%1' は仮想端末の切り替えに X サーバーが使うため、"
                               u"プログラムには届きません。ほかのキーを選んでください")
                    .arg(key));
            continue;
        }
        // The keyboard freezes when the grab takes hold: what the run sends meanwhile (the
        // release of a stroke) waits in the server and reaches the focused window once the grab
        // ends, instead of coming to us and leaving that window a key it saw go down.
        if (keygrab::grabAllLocks(m_x->dpy, m_x->root, keycode, modifiers, GrabModeSync,
                                  m_x->grabbed) == keygrab::Grab::HeldElsewhere)
            problems.append(
                QStringLiteral(u"停止キー '%1' はほかのプログラムが使っています").arg(key));
    }
    return problems;
}

void StopKey::release() {
    if (!m_x->dpy)
        return;
    // A stop key's release still to come keeps its grab: the run has ended, the key has not.
    x11::keygrab::ungrab(m_x->dpy, m_x->root, m_x->grabbed);
    // Presses still queued belong to the run that ended.
    while (XPending(m_x->dpy) > 0) {
        XEvent event;
        XNextEvent(m_x->dpy, &event);
        if (event.type == KeyRelease && event.xkey.keycode == m_x->awaitingRelease)
            endReleaseWait();
    }
}

void StopKey::releaseBeforeEnd() {
    release();
    while (m_x->awaitingRelease != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void StopKey::readEvents() {
    KeyCode pressed = 0;
    bool released = false;
    while (XPending(m_x->dpy) > 0) {
        XEvent event;
        XNextEvent(m_x->dpy, &event);
        if (event.type == KeyPress && pressed == 0)
            pressed = static_cast<KeyCode>(event.xkey.keycode);
        released = released || (event.type == KeyRelease && m_x->awaitingRelease != 0 &&
                                event.xkey.keycode == m_x->awaitingRelease);
    }
    if (released)
        endReleaseWait();
    if (pressed == 0)
        return;
    // The press made the grab an active, frozen grab of the whole keyboard. The run is stopped
    // and lets go of what it holds while the keyboard is frozen, so those releases wait in the
    // server; ending the grab thaws it and they reach the focused window, which saw the presses.
    if (m_onPress)
        m_onPress();
    XUngrabKeyboard(m_x->dpy, CurrentTime);
    // The stop key's own release is taken too: the focused window never saw its press.
    m_x->awaitingRelease = XGrabKeyboard(m_x->dpy, m_x->root, False, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess
                               ? pressed
                               : 0;
    XSync(m_x->dpy, False);
    if (m_x->awaitingRelease != 0)
        m_x->releaseTimeout.start();
}

void StopKey::endReleaseWait() {
    m_x->releaseTimeout.stop();
    if (m_x->awaitingRelease == 0)
        return;
    m_x->awaitingRelease = 0;
    XUngrabKeyboard(m_x->dpy, CurrentTime);
    XFlush(m_x->dpy);
}

}  // namespace velmorin
