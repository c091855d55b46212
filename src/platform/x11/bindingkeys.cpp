#include "platform/x11/bindingkeys.h"

#include "platform/x11/keygrab.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace velmorin {

namespace {

namespace keygrab = x11::keygrab;

// The modifiers a binding can name; the lock keys are left out when a press is matched.
constexpr unsigned kChordModifiers = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;
// How often the modifiers of a released key are looked at, and for how long at most: a user who
// keeps Ctrl down after the key still gets the run.
constexpr int kModifierPollMs = 2;
constexpr int kModifierWaitMs = 1500;

struct GrabbedKey {
    KeyCode keycode = 0;
    unsigned modifiers = 0;
    Binding binding;
};

// Why a key cannot be grabbed on DPY, or nothing once it is; the combinations asked for are
// appended to GRABBED either way.
std::optional<QString> grabKey(::Display* dpy, ::Window root, const keynames::KeyChord& chord,
                               std::vector<keygrab::Combination>& grabbed) {
    const QString name = keynames::name(chord);
    const KeyCode keycode = XKeysymToKeycode(dpy, chord.keysym);
    if (keycode == 0)
        return QStringLiteral(u"キー '%1' はこのキーボードにありません").arg(name);
    const unsigned modifiers = keygrab::modifierMask(chord.modifiers);
    if (keygrab::switchesTerminal(dpy, keycode, modifiers))
        return QStringLiteral(
                   u"キー '%1' は仮想端末の切り替えに X サーバーが使うため、"
                   u"プログラムには届きません")
            .arg(name);
    if (keygrab::grabAllLocks(dpy, root, keycode, modifiers, GrabModeAsync, grabbed) ==
        keygrab::Grab::HeldElsewhere)
        return QStringLiteral(u"キー '%1' はほかのプログラムが使っています").arg(name);
    return std::nullopt;
}

}  // namespace

struct BindingKeys::Connection {
    ::Display* dpy = nullptr;
    ::Window root = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<keygrab::Combination> grabbed;
    std::vector<GrabbedKey> keys;
    // Keys pressed and not yet released: a held key's repeated presses run nothing.
    std::set<KeyCode> down;
    // The bindings of the keys down, called back once let go of.
    std::map<KeyCode, std::vector<Binding>> pressed;
    // Let go of, waiting for the chord's modifiers to be let go of too.
    std::vector<Binding> released;
    QTimer modifierPoll;
    QDeadlineTimer modifierDeadline;
    bool triedToConnect = false;
};

BindingKeys::BindingKeys() : m_x(std::make_unique<Connection>()) {
    m_x->modifierPoll.setInterval(kModifierPollMs);
    m_x->modifierPoll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_x->modifierPoll, &QTimer::timeout, [this] { callWhenModifiersUp(); });
}

BindingKeys::~BindingKeys() {
    if (!m_x->dpy)
        return;
    release();
    m_x->notifier.reset();
    XCloseDisplay(m_x->dpy);
}

bool BindingKeys::connectOnce() {
    if (m_x->dpy || m_x->triedToConnect)
        return m_x->dpy != nullptr;
    m_x->triedToConnect = true;
    m_x->dpy = keygrab::openDisplay(m_x->root, m_x->notifier, [this] { readEvents(); });
    return m_x->dpy != nullptr;
}

QStringList BindingKeys::grab(const QList<Binding>& bindings) {
    if (!connectOnce())
        return {QStringLiteral(u"X ディスプレイに接続できないため、キーの割り当ては働きません")};
    release();
    QStringList problems;
    for (const Binding& binding : bindings) {
        const std::optional<keynames::KeyChord> chord = keynames::parse(binding.key);
        if (!chord) {
            problems.append(QStringLiteral(u"キー '%1' は分かりません").arg(binding.key));
            continue;
        }
        std::vector<keygrab::Combination> combinations;
        if (const std::optional<QString> problem =
                grabKey(m_x->dpy, m_x->root, *chord, combinations)) {
            // Nothing half-held: the combinations that were taken go back at once.
            keygrab::ungrab(m_x->dpy, m_x->root, combinations);
            problems.append(*problem);
            continue;
        }
        m_x->grabbed.insert(m_x->grabbed.end(), combinations.begin(), combinations.end());
        m_x->keys.push_back({.keycode = combinations.front().keycode,
                             .modifiers = keygrab::modifierMask(chord->modifiers),
                             .binding = binding});
    }
    XFlush(m_x->dpy);
    return problems;
}

void BindingKeys::release() {
    if (!m_x->dpy)
        return;
    keygrab::ungrab(m_x->dpy, m_x->root, m_x->grabbed);
    m_x->keys.clear();
    // A key held now is released to the window in front, never to us.
    m_x->down.clear();
    m_x->pressed.clear();
}

void BindingKeys::readEvents() {
    bool letGo = false;
    while (XPending(m_x->dpy) > 0) {
        XEvent event;
        XNextEvent(m_x->dpy, &event);
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        const auto keycode = static_cast<KeyCode>(event.xkey.keycode);
        if (event.type == KeyRelease) {
            m_x->down.erase(keycode);
            if (auto bindings = m_x->pressed.extract(keycode)) {
                m_x->released.insert(m_x->released.end(), bindings.mapped().begin(),
                                     bindings.mapped().end());
                letGo = true;
            }
            continue;
        }
        if (!m_x->down.insert(keycode).second)
            continue;
        const unsigned modifiers = event.xkey.state & kChordModifiers;
        for (const GrabbedKey& key : m_x->keys) {
            if (key.keycode == keycode && key.modifiers == modifiers)
                m_x->pressed[keycode].push_back(key.binding);
        }
    }
    // Until the key is let go of, X gives every key to the grab, the run's own too; until the
    // modifiers are, the run's keys would reach the window in front as Ctrl or Alt chords.
    if (letGo && !m_x->modifierPoll.isActive()) {
        m_x->modifierDeadline.setRemainingTime(kModifierWaitMs);
        callWhenModifiersUp();
    }
}

bool BindingKeys::modifiersHeld() const {
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(m_x->dpy, m_x->root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return (mask & kChordModifiers) != 0;
}

void BindingKeys::callWhenModifiersUp() {
    if (m_x->released.empty() || (modifiersHeld() && !m_x->modifierDeadline.hasExpired())) {
        if (!m_x->released.empty())
            m_x->modifierPoll.start();
        return;
    }
    m_x->modifierPoll.stop();
    // Called once the events are read and this returns: a run started from the call waits in
    // the event loop, where the next press must find this reader free.
    for (const Binding& binding : std::exchange(m_x->released, {})) {
        QMetaObject::invokeMethod(
            m_x->notifier.get(),
            [this, binding] {
                if (m_onPress)
                    m_onPress(binding);
            },
            Qt::QueuedConnection);
    }
}

std::optional<QString> BindingKeys::trial(const keynames::KeyChord& key) {
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return std::nullopt;
    const ::Window root = DefaultRootWindow(dpy);
    std::vector<keygrab::Combination> combinations;
    const std::optional<QString> problem = grabKey(dpy, root, key, combinations);
    keygrab::ungrab(dpy, root, combinations);
    XCloseDisplay(dpy);
    return problem;
}

}  // namespace velmorin
