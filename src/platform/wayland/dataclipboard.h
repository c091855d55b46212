#pragma once

#include "platform/clipboardowner.h"

#include <QByteArray>

#include <functional>
#include <memory>

struct wl_display;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;

namespace velmorin::wayland {

// Reads and handles what the compositor sent on a connection; false once the compositor has
// gone.
bool dispatchIncoming(wl_display* display);

// The session's clipboard owned through the compositor's data control (wlroots compositors,
// KDE): the text is offered to every program that pastes, whatever window has the focus, while
// this object lives. Other programs' requests are answered from the event loop.
class DataControlClipboard final : public ClipboardOwner {
public:
    // On a connection of its own to the compositor in WAYLAND_DISPLAY, read from the event loop
    // of a running QCoreApplication; nothing when no compositor answers or it offers no data
    // control.
    static std::unique_ptr<DataControlClipboard> connect();
    // On a connection the caller keeps and reads; the manager is handed over.
    DataControlClipboard(wl_display* display, wl_seat* seat, zwlr_data_control_manager_v1* manager);
    ~DataControlClipboard() override;
    DataControlClipboard(const DataControlClipboard&) = delete;
    DataControlClipboard& operator=(const DataControlClipboard&) = delete;

    bool setText(const QString& text) override;
    std::optional<QString> heldText() const override;

    // Owns the clipboard with this text on a connection of its own and answers every program
    // that pastes, until another program takes the clipboard or the compositor goes away. `held`
    // is called once the clipboard is owned. Meant for a process of its own: it returns only at
    // the end.
    static void serveUntilReplaced(const QString& text, const std::function<void()>& held);

    // The compositor took the device back or the connection broke: nothing can be set any more.
    bool lost() const;

    struct State;
    struct OwnConnection;

private:
    static std::unique_ptr<OwnConnection> openOwn();

    std::unique_ptr<OwnConnection> m_own;  // set when the connection is this object's own
    std::unique_ptr<State> m_state;
};

}  // namespace velmorin::wayland
