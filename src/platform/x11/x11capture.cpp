#include "platform/x11/x11capture.h"

#include "platform/keys/vkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace velmorin {

using recording::Button;
using recording::EventKind;
using recording::RawEvent;

struct X11Capture::Connections {
    ::Display* control = nullptr;  // the context's requests and the key map
    ::Display* data = nullptr;     // the recorded events, and nothing else
    XRecordContext context = 0;
    bool gone = false;
    quint32 lastServerTime = 0;
    qint64 timeMs = -1;
};

namespace {

// Xlib ends the process when a connection breaks unless the display has an exit handler; this
// one marks the display dead, and the capture ends as the server went away.
void serverGone(::Display*, void* connections) {
    *static_cast<bool*>(connections) = true;
}

Button buttonOf(int number) {
    switch (number) {
        case 1:
            return Button::Left;
        case 2:
            return Button::Middle;
        case 3:
            return Button::Right;
        case 4:
        case 5:
        case 6:
        case 7:
            return Button::Wheel;
        default:
            return Button::Other;
    }
}

}  // namespace

X11Capture::X11Capture() = default;

X11Capture::~X11Capture() {
    stop();
}

bool X11Capture::start(EventHandler onEvent, EndHandler onEnd) {
    if (m_thread.joinable())
        return true;
    auto x = std::make_unique<Connections>();
    x->control = XOpenDisplay(nullptr);
    x->data = XOpenDisplay(nullptr);
    const auto fail = [&](const QString& why) {
        if (x->control)
            XCloseDisplay(x->control);
        if (x->data)
            XCloseDisplay(x->data);
        m_error = why;
        return false;
    };
    if (!x->control || !x->data)
        return fail(QStringLiteral(u"X ディスプレイ '%1' に接続できません")
                        .arg(QString::fromLocal8Bit(qgetenv("DISPLAY"))));
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(x->control, &major, &minor))
        return fail(QStringLiteral(u"X サーバーに RECORD 拡張がありません"));
    XSetIOErrorExitHandler(x->control, serverGone, &x->gone);
    XSetIOErrorExitHandler(x->data, serverGone, &x->gone);

    XRecordRange* range = XRecordAllocRange();
    range->device_events.first = KeyPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    x->context = XRecordCreateContext(x->control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(x->control, False);
    if (!x->context)
        return fail(QStringLiteral(u"X サーバーが RECORD のコンテキストを作りませんでした"));
    if (pipe(m_wake) != 0)
        return fail(QStringLiteral(u"パイプを作れません (エラー %1)").arg(errno));

    m_x = std::move(x);
    m_onEvent = std::move(onEvent);
    m_onEnd = std::move(onEnd);
    m_stopping = false;
    m_thread = std::thread([this] { loop(); });
    return true;
}

void X11Capture::stop() {
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(m_wake[1], &byte, 1);
    m_thread.join();
    close(m_wake[0]);
    close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
    m_x.reset();
}

void X11Capture::loop() {
    Connections& x = *m_x;
    struct Intercept {
        Connections* x;
        const EventHandler* onEvent;
    } intercept{&x, &m_onEvent};
    const auto callback = [](XPointer closure, XRecordInterceptData* data) {
        const auto* in = reinterpret_cast<Intercept*>(closure);
        if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
            const auto* event = reinterpret_cast<const xEvent*>(data->data);
            const int type = event->u.u.type & 0x7f;
            const int detail = event->u.u.detail;
            Connections& c = *in->x;
            // Server time in ms, carried over its 32-bit wrap.
            const quint32 serverTime = event->u.keyButtonPointer.time;
            c.timeMs = c.timeMs < 0 ? 0 : c.timeMs + qint64(quint32(serverTime - c.lastServerTime));
            c.lastServerTime = serverTime;
            RawEvent raw;
            raw.timeMs = c.timeMs;
            raw.position = {event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY};
            bool wanted = true;
            switch (type) {
                case KeyPress:
                case KeyRelease: {
                    raw.kind = type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp;
                    // The first level's keysym names the key whatever modifiers are down.
                    const KeySym keysym = XkbKeycodeToKeysym(c.control, KeyCode(detail), 0, 0);
                    raw.virtualKey = virtualKeyForKeysym(quint32(keysym));
                    const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr;
                    raw.keyName =
                        name ? QString::fromLatin1(name) : QStringLiteral("keycode %1").arg(detail);
                    break;
                }
                case ButtonPress:
                case ButtonRelease:
                    raw.kind = type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
                    raw.button = buttonOf(detail);
                    raw.buttonNumber = detail;
                    break;
                case MotionNotify:
                    raw.kind = EventKind::Motion;
                    break;
                default:
                    wanted = false;
            }
            if (wanted)
                (*in->onEvent)(raw);
        }
        XRecordFreeData(data);
    };
    bool ended = !XRecordEnableContextAsync(x.data, x.context, callback,
                                            reinterpret_cast<XPointer>(&intercept));
    const int fd = ConnectionNumber(x.data);
    while (!ended && !m_stopping) {
        XRecordProcessReplies(x.data);
        if (x.gone)
            break;
        pollfd fds[2] = {{.fd = fd, .events = POLLIN, .revents = 0},
                         {.fd = m_wake[0], .events = POLLIN, .revents = 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            break;
        if (fds[0].revents & (POLLHUP | POLLERR))
            x.gone = true;
        char peek = 0;
        // A readable socket with nothing to read is a closed connection: the server went away.
        if ((fds[0].revents & POLLIN) && recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            x.gone = true;
        if (x.gone)
            break;
    }
    if (!x.gone) {
        XRecordDisableContext(x.control, x.context);
        XRecordFreeContext(x.control, x.context);
        XSync(x.control, False);
        XCloseDisplay(x.data);
        XCloseDisplay(x.control);
    }
    // A dead connection is left unclosed: closing it would only talk to a server that is gone.
    if (!m_stopping && m_onEnd)
        m_onEnd(x.gone || ended ? End::ServerGone : End::Stopped);
}

}  // namespace velmorin
