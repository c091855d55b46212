/*
 * Owns the Wayland clipboard through wlroots data control: a device on a seat sets a source as the
 * selection, and each paste's send event writes the stored UTF-8 text to the reader's pipe. The
 * connection is either a caller's or the object's own, and it is read by a Qt socket notifier or
 * by serveUntilReplaced's blocking loop. Listeners share State through their data pointer and
 * clear its pointers on cancel or finish, which heldText and lost then read.
 */
#include "platform/wayland/dataclipboard.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace velmorin::wayland {

namespace {

// All of these get the same UTF-8 bytes, since sourceSend ignores the type asked for.
const char* const kMimeTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                                  "STRING"};

// Writes all of `bytes` to a pipe another program reads. A reader that goes away early must
// not end this program: SIGPIPE is held back for the write and then taken off the queue.
void writeToReader(int fd, const QByteArray& bytes) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask is this thread's; the previous one is kept so it can be restored later.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool brokenPipe = false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            brokenPipe = errno == EPIPE;
            break;
        }
        written += n;
    }
    // A SIGPIPE raised while blocked stays pending and would arrive when the old mask returns, so
    // a zero-timeout wait takes it off; if the caller had it blocked already, it is left as it
    // was.
    if (brokenPipe && !sigismember(&previous, SIGPIPE)) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

// The listeners reach this through their data pointer; text holds the UTF-8 bytes that every send
// writes.
struct DataControlClipboard::State {
    wl_display* display = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    zwlr_data_control_device_v1* device = nullptr;
    zwlr_data_control_source_v1* source = nullptr;
    QByteArray text;
};

// The parts of a connection opened for the clipboard alone.
struct DataControlClipboard::OwnConnection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    // The notifier goes first so it cannot fire on a closed socket, and the display goes last,
    // after its proxies; the manager is left to the clipboard or to openOwn.
    ~OwnConnection() {
        notifier.reset();
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

namespace {

using State = DataControlClipboard::State;

// Closing the pipe after the whole text marks the end of the data for the pasting program.
void sourceSend(void* data, zwlr_data_control_source_v1*, const char*, int32_t fd) {
    writeToReader(fd, static_cast<State*>(data)->text);
    ::close(fd);
}
// Another selection took over; the pointer is cleared only if this is still the current source, so
// heldText then returns nothing.
void sourceCancelled(void* data, zwlr_data_control_source_v1* source) {
    auto* state = static_cast<State*>(data);
    if (state->source == source)
        state->source = nullptr;
    zwlr_data_control_source_v1_destroy(source);
}
const zwlr_data_control_source_v1_listener kSourceListener = {sourceSend, sourceCancelled};

// Offers of other programs' clipboards are of no use here; each is let go once announced.
void deviceOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
// Handles both the selection and the primary-selection event; a null offer is an empty selection.
void deviceSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);
}
// Nulling the pointer makes lost() true and keeps the destructor from destroying the device again.
void deviceFinished(void* data, zwlr_data_control_device_v1* device) {
    auto* state = static_cast<State*>(data);
    zwlr_data_control_device_v1_destroy(device);
    state->device = nullptr;
}
const zwlr_data_control_device_v1_listener kDeviceListener = {deviceOffer, deviceSelection,
                                                              deviceFinished, deviceSelection};

void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    auto* own = static_cast<DataControlClipboard::OwnConnection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !own->seat) {
        own->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        // At most version 2, the version that sends the primary-selection event.
        own->manager = static_cast<zwlr_data_control_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_data_control_manager_v1_interface, std::min(version, 2u)));
    }
}
void registryGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

}  // namespace

bool dispatchIncoming(wl_display* display) {
    // prepare_read fails while events are queued, so these are dispatched first.
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    // EAGAIN means nothing was there to read, which is no break.
    if (wl_display_read_events(display) < 0 && errno != EAGAIN)
        return false;
    wl_display_dispatch_pending(display);
    wl_display_flush(display);
    return true;
}

std::unique_ptr<DataControlClipboard::OwnConnection> DataControlClipboard::openOwn() {
    auto own = std::make_unique<OwnConnection>();
    own->display = wl_display_connect(nullptr);
    if (!own->display)
        return nullptr;
    own->registry = wl_display_get_registry(own->display);
    wl_registry_add_listener(own->registry, &kRegistryListener, own.get());
    // After this roundtrip every global has been announced.
    wl_display_roundtrip(own->display);
    if (!own->seat || !own->manager) {
        // The OwnConnection destructor leaves the manager alone, so it is destroyed here; the rest
        // goes with `own`.
        if (own->manager)
            zwlr_data_control_manager_v1_destroy(own->manager);
        return nullptr;
    }
    return own;
}

std::unique_ptr<DataControlClipboard> DataControlClipboard::connect() {
    std::unique_ptr<OwnConnection> own = openOwn();
    if (!own)
        return nullptr;
    auto clipboard = std::make_unique<DataControlClipboard>(own->display, own->seat, own->manager);
    // Cleared to mark that the clipboard now owns the manager.
    own->manager = nullptr;
    own->notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(own->display), QSocketNotifier::Read);
    QObject::connect(own->notifier.get(), &QSocketNotifier::activated,
                     [display = own->display, notifier = own->notifier.get()] {
                         // Once the connection breaks, the notifier is disabled so a dead socket
                         // does not keep firing.
                         if (!dispatchIncoming(display))
                             notifier->setEnabled(false);
                     });
    // The connection now lives as long as the clipboard and closes after its destructor has
    // flushed.
    clipboard->m_own = std::move(own);
    return clipboard;
}

DataControlClipboard::DataControlClipboard(wl_display* display, wl_seat* seat,
                                           zwlr_data_control_manager_v1* manager)
    : m_state(std::make_unique<State>()) {
    m_state->display = display;
    m_state->manager = manager;
    m_state->device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_device_v1_add_listener(m_state->device, &kDeviceListener, m_state.get());
    // Handles the device's first events, such as the current selection's offers, before the object
    // is used.
    wl_display_roundtrip(display);
}

DataControlClipboard::~DataControlClipboard() {
    if (m_state->source)
        zwlr_data_control_source_v1_destroy(m_state->source);
    if (m_state->device)
        zwlr_data_control_device_v1_destroy(m_state->device);
    zwlr_data_control_manager_v1_destroy(m_state->manager);
    wl_display_flush(m_state->display);
}

bool DataControlClipboard::lost() const {
    return !m_state->device || wl_display_get_error(m_state->display) != 0;
}

void DataControlClipboard::serveUntilReplaced(const QString& text,
                                              const std::function<void()>& held) {
    const std::unique_ptr<OwnConnection> own = openOwn();
    if (!own)
        return;
    // `own` is declared first, so it outlives the clipboard and closes after the clipboard's
    // destructor has flushed.
    DataControlClipboard clipboard(own->display, own->seat, own->manager);
    own->manager = nullptr;
    if (!clipboard.setText(text))
        return;
    held();
    // Ends once sourceCancelled clears the source, the device finishes or dispatch fails.
    while (clipboard.heldText() && wl_display_dispatch(own->display) >= 0) {
    }
}

std::optional<QString> DataControlClipboard::heldText() const {
    if (!m_state->source || lost())
        return std::nullopt;
    return QString::fromUtf8(m_state->text);
}

bool DataControlClipboard::setText(const QString& text) {
    State& state = *m_state;
    if (lost())
        return false;
    // Stored before the source exists, since its send events read it.
    state.text = text.toUtf8();
    // After this, no earlier source answers a paste.
    if (state.source)
        zwlr_data_control_source_v1_destroy(state.source);
    state.source = zwlr_data_control_manager_v1_create_data_source(state.manager);
    zwlr_data_control_source_v1_add_listener(state.source, &kSourceListener, &state);
    for (const char* mime : kMimeTypes)
        zwlr_data_control_source_v1_offer(state.source, mime);
    zwlr_data_control_device_v1_set_selection(state.device, state.source);
    // The compositor has taken the selection once it answers.
    return wl_display_roundtrip(state.display) >= 0 && !lost();
}

}  // namespace velmorin::wayland
