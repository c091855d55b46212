#include "platform/x11/bindingkeys.h"

#include "platform/x11/keygrab.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <set>
#include <vector>

namespace velmorin {

namespace {

namespace keygrab = x11::keygrab;

// The modifiers a binding can name; the lock keys are left out when a press is matched.
constexpr unsigned kChordModifiers = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;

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
    bool triedToConnect = false;
};

BindingKeys::BindingKeys() : m_x(std::make_unique<Connection>()) {}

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
}

void BindingKeys::readEvents() {
    std::vector<Binding> pressed;
    while (XPending(m_x->dpy) > 0) {
        XEvent event;
        XNextEvent(m_x->dpy, &event);
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        const auto keycode = static_cast<KeyCode>(event.xkey.keycode);
        if (event.type == KeyRelease) {
            m_x->down.erase(keycode);
            continue;
        }
        if (!m_x->down.insert(keycode).second)
            continue;
        const unsigned modifiers = event.xkey.state & kChordModifiers;
        for (const GrabbedKey& key : m_x->keys) {
            if (key.keycode == keycode && key.modifiers == modifiers)
                pressed.push_back(key.binding);
        }
    }
    // Called once the events are read and this returns: a run started from the call waits in
    // the event loop, where the next press must find this reader free.
    for (const Binding& binding : pressed) {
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
