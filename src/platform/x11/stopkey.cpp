#include "platform/x11/stopkey.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

namespace velmorin {

namespace {

const char* const kDefaultKeys = "Pause,ctrl+alt+Pause";
constexpr int kReleaseWaitMs = 3000;

struct Combination {
    KeyCode keycode = 0;
    unsigned modifiers = 0;
};

// Set while a grab is being checked: a key already grabbed by another client gives BadAccess.
bool g_grabFailed = false;
int noteGrabError(::Display*, XErrorEvent*) {
    g_grabFailed = true;
    return 0;
}

unsigned modifierNamed(const QString& name) {
    if (name == u"ctrl" || name == u"control")
        return ControlMask;
    if (name == u"alt")
        return Mod1Mask;
    if (name == u"shift")
        return ShiftMask;
    if (name == u"super")
        return Mod4Mask;
    return 0;
}

// The modifier bit Num Lock is on, found in the server's map (Mod2 on most, not on all).
unsigned numLockMask(::Display* dpy) {
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(dpy);
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

// Ctrl+Alt+F1…F12 reach no program: the server switches virtual terminals with them.
bool switchesTerminal(::Display* dpy, KeyCode keycode, unsigned modifiers) {
    if ((modifiers & (ControlMask | Mod1Mask)) != (ControlMask | Mod1Mask))
        return false;
    for (unsigned level = 0; level < 8; ++level) {
        const KeySym sym = XkbKeycodeToKeysym(dpy, keycode, 0, static_cast<int>(level));
        if (sym >= XF86XK_Switch_VT_1 && sym <= XF86XK_Switch_VT_12)
            return true;
    }
    return false;
}

}  // namespace

struct StopKey::Connection {
    ::Display* dpy = nullptr;
    ::Window root = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<Combination> grabbed;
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
    m_x->dpy = XOpenDisplay(nullptr);
    if (!m_x->dpy)
        return false;
    m_x->root = DefaultRootWindow(m_x->dpy);
    // Without auto-repeat, a held key sends one press, not a stream.
    XkbSetDetectableAutoRepeat(m_x->dpy, True, nullptr);
    m_x->notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(m_x->dpy), QSocketNotifier::Read);
    QObject::connect(m_x->notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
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
    const unsigned numLock = numLockMask(m_x->dpy);
    const unsigned lockVariants[] = {0, LockMask, numLock, LockMask | numLock};
    const auto previous = XSetErrorHandler(noteGrabError);
    for (const QString& key : configuredKeys()) {
        const QStringList parts = key.split(u'+');
        unsigned modifiers = 0;
        bool known = true;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const unsigned modifier = modifierNamed(parts[i].trimmed().toLower());
            known = known && modifier != 0;
            modifiers |= modifier;
        }
        const KeySym keysym = XStringToKeysym(parts.last().trimmed().toLatin1().constData());
        const KeyCode keycode = keysym != NoSymbol ? XKeysymToKeycode(m_x->dpy, keysym) : 0;
        if (!known || keycode == 0) {
            problems.append(QStringLiteral(u"停止キー '%1' は分かりません").arg(key));
            continue;
        }
        if (switchesTerminal(m_x->dpy, keycode, modifiers)) {
            problems.append(
                QStringLiteral(u"停止キー '%1' は仮想端末の切り替えに X サーバーが使うため、"
                               u"プログラムには届きません。ほかのキーを選んでください")
                    .arg(key));
            continue;
        }
        g_grabFailed = false;
        for (const unsigned variant : lockVariants) {
            // The keyboard freezes when the grab takes hold: what the run sends meanwhile (the
            // release of a stroke) waits in the server and reaches the focused window once the
            // grab ends, instead of coming to us and leaving that window a key it saw go down.
            XGrabKey(m_x->dpy, keycode, modifiers | variant, m_x->root, False, GrabModeAsync,
                     GrabModeSync);
            m_x->grabbed.push_back({keycode, modifiers | variant});
        }
        XSync(m_x->dpy, False);
        if (g_grabFailed)
            problems.append(
                QStringLiteral(u"停止キー '%1' はほかのプログラムが使っています").arg(key));
    }
    XSetErrorHandler(previous);
    return problems;
}

void StopKey::release() {
    if (!m_x->dpy)
        return;
    // A stop key's release still to come keeps its grab: the run has ended, the key has not.
    const auto previous = XSetErrorHandler(noteGrabError);
    for (const Combination& combination : m_x->grabbed)
        XUngrabKey(m_x->dpy, combination.keycode, combination.modifiers, m_x->root);
    m_x->grabbed.clear();
    XSync(m_x->dpy, False);
    XSetErrorHandler(previous);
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
