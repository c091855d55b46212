#include "platform/x11/x11desktop.h"

#include "platform/eventloopwait.h"
#include "platform/keys/vkeys.h"

#include <QClipboard>
#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>

namespace velmorin {

struct X11Desktop::Display {
    ::Display* dpy = nullptr;
    ::Window root = 0;
    Atom activeWindow = 0;
    Atom closeWindow = 0;
    Atom supported = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    bool xTest = false;
    // Xlib's handler is one for the whole process; it is given back when the desktop goes.
    XErrorHandler previousErrorHandler = nullptr;
};

namespace {

// A window may vanish between two requests; its errors must not end the program.
int ignoreErrors(::Display*, XErrorEvent*) {
    return 0;
}

// XTest carries a position in 16 bits: one beyond them would wrap round to the far side.
int withinScreen(qint32 value, unsigned extent) {
    return static_cast<int>(std::clamp<qint64>(value, 0, std::max(1U, extent) - 1));
}

::Window windowProperty(::Display* dpy, ::Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window result = 0;
    if (XGetWindowProperty(dpy, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1 && format == 32) {
        result = *reinterpret_cast<::Window*>(data);
    }
    if (data)
        XFree(data);
    return result;
}

bool listHasAtom(::Display* dpy, ::Window window, Atom list, Atom type, Atom wanted) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, window, list, 0, 1024, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

}  // namespace

X11Desktop::X11Desktop(Clock& clock) : m_x(std::make_unique<Display>()), m_clock(clock) {
    m_x->dpy = XOpenDisplay(nullptr);
    if (!m_x->dpy)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    m_x->xTest = XTestQueryExtension(m_x->dpy, &event, &error, &major, &minor);
    m_x->previousErrorHandler = XSetErrorHandler(ignoreErrors);
    m_x->root = DefaultRootWindow(m_x->dpy);
    m_x->activeWindow = XInternAtom(m_x->dpy, "_NET_ACTIVE_WINDOW", False);
    m_x->closeWindow = XInternAtom(m_x->dpy, "_NET_CLOSE_WINDOW", False);
    m_x->supported = XInternAtom(m_x->dpy, "_NET_SUPPORTED", False);
    m_x->wmProtocols = XInternAtom(m_x->dpy, "WM_PROTOCOLS", False);
    m_x->wmDeleteWindow = XInternAtom(m_x->dpy, "WM_DELETE_WINDOW", False);
}

X11Desktop::~X11Desktop() {
    if (!m_x->dpy)
        return;
    releaseAll();
    XCloseDisplay(m_x->dpy);
    XSetErrorHandler(m_x->previousErrorHandler);
}

bool X11Desktop::valid() const {
    return m_x->dpy != nullptr;
}

bool X11Desktop::xTest() const {
    return m_x->xTest;
}

void X11Desktop::afterReleaseAll() {
    if (!m_x->dpy)
        return;
    XSync(m_x->dpy, False);
    while (!m_borrowed.empty())
        returnBorrowedKeycode(m_borrowed.begin()->first);
    XFlush(m_x->dpy);
}

void X11Desktop::setCursorPos(qint32 x, qint32 y) {
    if (!m_x->dpy)
        return;
    // The root window spans every screen; it is asked each time, as it grows and shrinks with
    // the screens plugged in.
    ::Window rootReturn = 0;
    int rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(m_x->dpy, m_x->root, &rootReturn, &rootX, &rootY, &width, &height, &border,
                      &depth))
        return;
    XTestFakeMotionEvent(m_x->dpy, -1, withinScreen(x, width), withinScreen(y, height),
                         CurrentTime);
    XFlush(m_x->dpy);
}

QPoint X11Desktop::cursorPos() {
    if (!m_x->dpy)
        return {};
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(m_x->dpy, m_x->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

bool X11Desktop::sendButton(MouseButton button, bool down) {
    if (!m_x->dpy)
        return false;
    XTestFakeButtonEvent(m_x->dpy, button == MouseButton::Left ? 1 : 3, down ? True : False,
                         CurrentTime);
    XFlush(m_x->dpy);
    return true;
}

unsigned X11Desktop::keycodeFor(unsigned long keysym) {
    if (const auto borrowed = m_borrowed.find(keysym); borrowed != m_borrowed.end())
        return borrowed->second;
    // A keypad keysym on a key's second level types only while Num Lock is on; otherwise the key
    // types its first level (KP_End for KP_1). The keypad codes type their digit in either
    // state, so they take only a key whose first level they are.
    const bool keypad = IsKeypadKey(keysym);
    if (!keypad) {
        if (const KeyCode code = XKeysymToKeycode(m_x->dpy, keysym))
            return code;
    }
    return spareKeycode(keysym);
}

// The key whose first level is this keysym, else a keycode nobody uses bound to it for the run.
unsigned X11Desktop::spareKeycode(unsigned long keysym) {
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(m_x->dpy, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(m_x->dpy, static_cast<KeyCode>(minCode),
                                      maxCode - minCode + 1, &perCode);
    if (!map)
        return 0;
    const auto isBorrowed = [this](unsigned code) {
        return std::any_of(m_borrowed.begin(), m_borrowed.end(),
                           [code](const auto& entry) { return entry.second == code; });
    };
    unsigned firstLevel = 0;
    unsigned spare = 0;
    for (int code = maxCode; code >= minCode && !firstLevel; --code) {
        const KeySym* symbols = map + (code - minCode) * perCode;
        if (perCode > 0 && symbols[0] == keysym)
            firstLevel = static_cast<unsigned>(code);
        const bool empty = std::all_of(symbols, symbols + perCode,
                                       [](KeySym symbol) { return symbol == NoSymbol; });
        if (!spare && empty && !isBorrowed(static_cast<unsigned>(code)))
            spare = static_cast<unsigned>(code);
    }
    XFree(map);
    if (firstLevel)
        return firstLevel;
    // With no keycode left, one borrowed for a key no longer held is bound anew.
    for (auto it = m_borrowed.begin(); !spare && it != m_borrowed.end();) {
        const unsigned long other = it->first;
        const bool held = std::any_of(heldKeys().begin(), heldKeys().end(), [other](quint8 key) {
            return keysymForVirtualKey(key) == other;
        });
        if (held) {
            ++it;
            continue;
        }
        spare = it->second;
        it = m_borrowed.erase(it);
    }
    if (!spare)
        return 0;
    KeySym symbols[2] = {keysym, keysym};
    XChangeKeyboardMapping(m_x->dpy, static_cast<int>(spare), 2, symbols, 1);
    XSync(m_x->dpy, False);
    m_borrowed[keysym] = spare;
    return spare;
}

void X11Desktop::returnBorrowedKeycode(unsigned long keysym) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(m_x->dpy, static_cast<int>(m_borrowed.at(keysym)), 2, none, 1);
    XSync(m_x->dpy, False);
    m_borrowed.erase(keysym);
}

bool X11Desktop::sendKey(quint8 virtualKey, bool down) {
    if (!m_x->dpy)
        return false;
    const std::optional<quint32> keysym = keysymForVirtualKey(virtualKey);
    const unsigned keycode = keysym ? keycodeFor(*keysym) : 0;
    if (!keycode)
        return false;
    XTestFakeKeyEvent(m_x->dpy, keycode, down ? True : False, CurrentTime);
    XFlush(m_x->dpy);
    return true;
}

WindowHandle X11Desktop::foregroundWindow() {
    if (!m_x->dpy)
        return 0;
    // The window manager may not yet have taken back the name of a window that has gone.
    const ::Window active = windowProperty(m_x->dpy, m_x->root, m_x->activeWindow);
    if (active && windowExists(active))
        return active;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_x->dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == m_x->root)
        return 0;
    return focus;
}

bool X11Desktop::windowExists(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_x->dpy, window, &attributes) != 0;
}

bool X11Desktop::windowGone(unsigned long window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_x->dpy, window, &attributes))
        return true;
    return attributes.map_state != IsViewable;
}

void X11Desktop::closeOtherWindow(WindowHandle window) {
    if (!m_x->dpy || !windowExists(static_cast<::Window>(window)))
        return;
    const ::Window target = static_cast<::Window>(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    if (listHasAtom(m_x->dpy, m_x->root, m_x->supported, XA_ATOM, m_x->closeWindow)) {
        // The window manager closes the window as its user's close box would.
        event.xclient.window = target;
        event.xclient.message_type = m_x->closeWindow;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // source: a pager or other tool acting for the user
        XSendEvent(m_x->dpy, m_x->root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else if (listHasAtom(m_x->dpy, target, m_x->wmProtocols, XA_ATOM, m_x->wmDeleteWindow)) {
        event.xclient.window = target;
        event.xclient.message_type = m_x->wmProtocols;
        event.xclient.data.l[0] = static_cast<long>(m_x->wmDeleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_x->dpy, target, False, NoEventMask, &event);
    } else {
        return;
    }
    XFlush(m_x->dpy);
    waitUntilGone(target);
}

void X11Desktop::waitUntilGone(unsigned long window) {
    // X has no answer to a close request; the window has handled it when it is gone. One that
    // stays (it asks its user something) holds the run only briefly, and a stop ends the wait.
    // Another program's window sends this connection no news: it is looked for every few
    // milliseconds.
    constexpr std::chrono::milliseconds kLongest{500};
    constexpr std::chrono::milliseconds kLookEvery{5};
    waitUntil([&] { return windowGone(window) || runStopping(); }, kLongest, m_clock,
              {.every = kLookEvery});
}

void X11Desktop::setClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear(QClipboard::Clipboard);
        clipboard->setText(text, QClipboard::Clipboard);
    }
}

std::optional<QString> X11Desktop::heldClipboardText() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->ownsClipboard())
        return std::nullopt;
    return clipboard->text(QClipboard::Clipboard);
}

}  // namespace velmorin
