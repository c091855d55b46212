#include "platform/wayland/wlrootsdesktop.h"

#include "platform/eventloopwait.h"
#include "platform/wayland/dataclipboard.h"
#include "platform/wayland/virtualkeymap.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace velmorin {

namespace {

// Linux input button codes (linux/input-event-codes.h).
constexpr quint32 kButtonLeft = 0x110;
constexpr quint32 kButtonRight = 0x111;
constexpr quint32 kPressed = 1;
constexpr quint32 kReleased = 0;
constexpr quint32 kKeymapFormatXkbV1 = 1;  // wl_keyboard.keymap_format.xkb_v1
constexpr auto kCloseWait = std::chrono::milliseconds(500);

quint32 timestamp() {
    using namespace std::chrono;
    return static_cast<quint32>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Output {
    uint32_t name = 0;  // the registry's, by which the compositor says it has gone
    wl_output* proxy = nullptr;
    zxdg_output_v1* xdg = nullptr;
    // As wl_output tells it: wlroots gives every output the position 0, 0 there, and the mode
    // is in pixels, before scale and transform.
    qint32 x = 0, y = 0, width = 0, height = 0, scale = 1;
    // As xdg-output tells it: the rectangle the output covers in the layout.
    qint32 logicalX = 0, logicalY = 0, logicalWidth = 0, logicalHeight = 0;

    // The rectangle as left, top, right, bottom (exclusive).
    std::array<qint64, 4> box() const {
        if (logicalWidth > 0 && logicalHeight > 0)
            return {logicalX, logicalY, qint64{logicalX} + logicalWidth,
                    qint64{logicalY} + logicalHeight};
        return {x, y, x + qint64{width} / scale, y + qint64{height} / scale};
    }
};

struct Toplevel {
    WlrootsDesktop::Connection* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    WindowHandle id = 0;
    bool activated = false;
    bool pendingActivated = false;
};

}  // namespace

struct WlrootsDesktop::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevelManager = nullptr;
    zwlr_data_control_manager_v1* dataControlManager = nullptr;
    zxdg_output_manager_v1* xdgOutputManager = nullptr;

    zwlr_virtual_pointer_v1* pointer = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    // Owns the data control manager once the desktop is set up.
    std::unique_ptr<wayland::DataControlClipboard> clipboard;
    std::unique_ptr<wayland::VirtualKeymap> keymap;

    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<std::unique_ptr<Toplevel>> toplevels;
    WindowHandle nextId = 1;

    bool ready() const { return pointer && keyboard && keymap && toplevelManager && clipboard; }

    Toplevel* toplevel(WindowHandle id) {
        for (const auto& t : toplevels) {
            if (t->id == id)
                return t.get();
        }
        return nullptr;
    }
};

namespace {

using Connection = WlrootsDesktop::Connection;

void outputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
}
void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output->width = width;
        output->height = height;
    }
}
void outputDone(void*, wl_output*) {}
void outputScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, factor);
}
void outputName(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone,
                                            outputScale,    outputName, outputName};

void logicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* output = static_cast<Output*>(data);
    output->logicalX = x;
    output->logicalY = y;
}
void logicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto* output = static_cast<Output*>(data);
    output->logicalWidth = width;
    output->logicalHeight = height;
}
void xdgOutputDone(void*, zxdg_output_v1*) {}
void xdgOutputName(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {logicalPosition, logicalSize, xdgOutputDone,
                                                    xdgOutputName, xdgOutputName};

void followLayout(Connection& wl, Output& output) {
    if (!wl.xdgOutputManager || output.xdg)
        return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(wl.xdgOutputManager, output.proxy);
    zxdg_output_v1_add_listener(output.xdg, &kXdgOutputListener, &output);
}

void destroyOutput(Output& output) {
    if (output.xdg)
        zxdg_output_v1_destroy(output.xdg);
    wl_output_destroy(output.proxy);
}

void toplevelTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void toplevelOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void toplevelState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->pendingActivated = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        if (state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
            toplevel->pendingActivated = true;
    }
}
void toplevelDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->activated = toplevel->pendingActivated;
}
void toplevelClosed(void* data, zwlr_foreign_toplevel_handle_v1*);
void toplevelParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    toplevelTitle, toplevelTitle, toplevelOutput, toplevelOutput,
    toplevelState, toplevelDone,  toplevelClosed, toplevelParent};

void toplevelClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* toplevel = static_cast<Toplevel*>(data);
    Connection* wl = toplevel->owner;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    std::erase_if(wl->toplevels, [toplevel](const auto& t) { return t.get() == toplevel; });
}

void managerToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                     zwlr_foreign_toplevel_handle_v1* handle) {
    auto* wl = static_cast<Connection*>(data);
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->handle = handle;
    toplevel->id = wl->nextId++;
    toplevel->owner = wl;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, toplevel.get());
    wl->toplevels.push_back(std::move(toplevel));
}
void managerFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    auto* wl = static_cast<Connection*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    wl->toplevelManager = nullptr;
}
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {managerToplevel,
                                                                    managerFinished};

void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    auto* wl = static_cast<Connection*>(data);
    const auto is = [interface](const wl_interface& known) {
        return std::strcmp(interface, known.name) == 0;
    };
    const auto bind = [&](const wl_interface& known, uint32_t highest) {
        return wl_registry_bind(registry, name, &known, std::min(version, highest));
    };
    if (is(wl_seat_interface) && !wl->seat) {
        wl->seat = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
    } else if (is(wl_output_interface)) {
        auto output = std::make_unique<Output>();
        output->name = name;
        output->proxy = static_cast<wl_output*>(bind(wl_output_interface, 2));
        wl_output_add_listener(output->proxy, &kOutputListener, output.get());
        followLayout(*wl, *output);
        wl->outputs.push_back(std::move(output));
    } else if (is(zxdg_output_manager_v1_interface)) {
        wl->xdgOutputManager =
            static_cast<zxdg_output_manager_v1*>(bind(zxdg_output_manager_v1_interface, 3));
        for (const auto& output : wl->outputs)
            followLayout(*wl, *output);
    } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
        wl->pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            bind(zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (is(zwp_virtual_keyboard_manager_v1_interface)) {
        wl->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (is(zwlr_foreign_toplevel_manager_v1_interface)) {
        wl->toplevelManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            bind(zwlr_foreign_toplevel_manager_v1_interface, 3));
        zwlr_foreign_toplevel_manager_v1_add_listener(wl->toplevelManager, &kManagerListener, wl);
    } else if (is(zwlr_data_control_manager_v1_interface)) {
        wl->dataControlManager = static_cast<zwlr_data_control_manager_v1*>(
            bind(zwlr_data_control_manager_v1_interface, 2));
    }
}
// An output unplugged (or a headless one removed) leaves the layout.
void registryGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* wl = static_cast<Connection*>(data);
    std::erase_if(wl->outputs, [name](const auto& output) {
        if (output->name != name)
            return false;
        destroyOutput(*output);
        return true;
    });
}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

// Hands the keymap to the compositor in a sealed memory file, as the protocol asks.
bool sendKeymap(zwp_virtual_keyboard_v1* keyboard, const QByteArray& text) {
    const int fd = memfd_create("velmorin-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) ==
                         static_cast<ssize_t>(text.size());
    if (written)
        zwp_virtual_keyboard_v1_keymap(keyboard, kKeymapFormatXkbV1, fd,
                                       static_cast<uint32_t>(text.size()));
    ::close(fd);  // the request carries its own copy of the descriptor
    return written;
}

}  // namespace

WlrootsDesktop::WlrootsDesktop(Clock& clock)
    : m_wl(std::make_unique<Connection>()), m_clock(clock) {
    Connection& wl = *m_wl;
    wl.display = wl_display_connect(nullptr);
    if (!wl.display)
        return;
    wl.registry = wl_display_get_registry(wl.display);
    wl_registry_add_listener(wl.registry, &kRegistryListener, &wl);
    // The first answer lists the globals, the second what they told about themselves.
    wl_display_roundtrip(wl.display);
    wl_display_roundtrip(wl.display);
    if (!wl.seat || !missingProtocols().isEmpty())
        return;
    wl.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(wl.pointerManager, wl.seat);
    wl.keymap = wayland::VirtualKeymap::build();
    wl.keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(wl.keyboardManager, wl.seat);
    if (!wl.keymap || !sendKeymap(wl.keyboard, wl.keymap->text()))
        wl.keymap.reset();
    wl.clipboard =
        std::make_unique<wayland::DataControlClipboard>(wl.display, wl.seat, wl.dataControlManager);

    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(wl.display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { dispatchIncoming(); });
}

WlrootsDesktop::~WlrootsDesktop() {
    Connection& wl = *m_wl;
    if (!wl.display)
        return;
    releaseAll();
    m_notifier.reset();
    for (const auto& toplevel : wl.toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    wl.clipboard.reset();
    if (wl.keyboard)
        zwp_virtual_keyboard_v1_destroy(wl.keyboard);
    if (wl.pointer)
        zwlr_virtual_pointer_v1_destroy(wl.pointer);
    for (const auto& output : wl.outputs)
        destroyOutput(*output);
    if (wl.xdgOutputManager)
        zxdg_output_manager_v1_destroy(wl.xdgOutputManager);
    // A compositor that sees the connection close drops what it has not yet read: the last
    // motion or key release of a run would be lost. The round trip waits until it has read all.
    wl_display_roundtrip(wl.display);
    wl_display_disconnect(wl.display);
}

bool WlrootsDesktop::reachable() const {
    return m_wl->display != nullptr;
}

QStringList WlrootsDesktop::missingProtocols() const {
    const Connection& wl = *m_wl;
    QStringList missing;
    const auto need = [&missing, connected = wl.display != nullptr](const void* global,
                                                                    const char* name) {
        if (!connected || !global)
            missing.append(QString::fromLatin1(name));
    };
    need(wl.seat, "wl_seat");
    need(wl.pointerManager, zwlr_virtual_pointer_manager_v1_interface.name);
    need(wl.keyboardManager, zwp_virtual_keyboard_manager_v1_interface.name);
    need(wl.toplevelManager, zwlr_foreign_toplevel_manager_v1_interface.name);
    need(wl.dataControlManager, zwlr_data_control_manager_v1_interface.name);
    if (missing.isEmpty() && !wl.ready() && wl.pointer)
        missing.append(QStringLiteral("xkbcommon keymap"));
    return missing;
}

std::optional<QString> WlrootsDesktop::unavailableReason() const {
    if (m_wl->display && wl_display_get_error(m_wl->display) != 0)
        return QStringLiteral(u"Wayland の合成器との接続が切れたため操作できません");
    return std::nullopt;
}

void WlrootsDesktop::flush() {
    wl_display_flush(m_wl->display);
}

void WlrootsDesktop::dispatchIncoming() {
    // Once the compositor has gone, nothing more will come.
    if (!wayland::dispatchIncoming(m_wl->display))
        m_notifier->setEnabled(false);
}

void WlrootsDesktop::setCursorPos(qint32 x, qint32 y) {
    Connection& wl = *m_wl;
    m_cursor = QPoint(x, y);
    if (!wl.ready())
        return;
    // Outputs added, moved or removed since the last event loop turn count.
    dispatchIncoming();
    if (wl.outputs.empty())
        return;
    // Absolute motion is a fraction of the box around every output (the layout); a point in it
    // that no output covers the compositor moves to the nearest one.
    qint64 left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    for (const auto& output : wl.outputs) {
        const auto [l, t, r, b] = output->box();
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
    if (right <= left || bottom <= top)
        return;
    const auto within = [](qint64 value, qint64 low, qint64 high) {
        return static_cast<uint32_t>(std::clamp(value, low, high - 1) - low);
    };
    zwlr_virtual_pointer_v1_motion_absolute(
        wl.pointer, timestamp(), within(x, left, right), within(y, top, bottom),
        static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top));
    zwlr_virtual_pointer_v1_frame(wl.pointer);
    flush();
}

QPoint WlrootsDesktop::cursorPos() {
    return m_cursor;
}

bool WlrootsDesktop::sendButton(MouseButton button, bool down) {
    Connection& wl = *m_wl;
    if (!wl.ready())
        return false;
    zwlr_virtual_pointer_v1_button(wl.pointer, timestamp(),
                                   button == MouseButton::Left ? kButtonLeft : kButtonRight,
                                   down ? kPressed : kReleased);
    zwlr_virtual_pointer_v1_frame(wl.pointer);
    flush();
    return true;
}

bool WlrootsDesktop::sendKey(quint8 virtualKey, bool down) {
    Connection& wl = *m_wl;
    if (!wl.ready())
        return false;
    const std::optional<quint32> key = wl.keymap->keyFor(virtualKey);
    if (!key)
        return false;
    zwp_virtual_keyboard_v1_key(wl.keyboard, timestamp(), *key, down ? kPressed : kReleased);
    // A virtual keyboard reports its own modifier state: the compositor does not work it out.
    if (const auto modifiers = wl.keymap->update(*key, down))
        zwp_virtual_keyboard_v1_modifiers(wl.keyboard, (*modifiers)[0], (*modifiers)[1],
                                          (*modifiers)[2], (*modifiers)[3]);
    flush();
    return true;
}

WindowHandle WlrootsDesktop::foregroundWindow() {
    Connection& wl = *m_wl;
    if (!wl.ready())
        return 0;
    // The list follows the compositor's events; one round trip brings it up to date.
    wl_display_roundtrip(wl.display);
    for (const auto& toplevel : wl.toplevels) {
        if (toplevel->activated)
            return toplevel->id;
    }
    return 0;
}

void WlrootsDesktop::closeOtherWindow(WindowHandle window) {
    Connection& wl = *m_wl;
    Toplevel* toplevel = wl.ready() ? wl.toplevel(window) : nullptr;
    if (!toplevel)
        return;
    zwlr_foreign_toplevel_handle_v1_close(toplevel->handle);
    flush();
    // The compositor passes the request on and has no answer of its own; the window has handled
    // it when it is gone, which the compositor's news tell through the event loop. One that
    // stays (it asks its user something) holds the run only briefly, and a stop ends the wait.
    waitUntil([&] { return !wl.toplevel(window) || runStopping(); }, kCloseWait, m_clock);
}

void WlrootsDesktop::setClipboardText(const QString& text) {
    Connection& wl = *m_wl;
    if (wl.ready() && !wl.clipboard->setText(text))
        fallShort(QStringLiteral(u"合成器がクリップボードへの文字列を受け取りませんでした"));
}

std::optional<QString> WlrootsDesktop::heldClipboardText() const {
    return m_wl->clipboard ? m_wl->clipboard->heldText() : std::nullopt;
}

}  // namespace velmorin
