#pragma once

struct wl_callback;

namespace velmorin::wayland {

// A round trip on the toolkit's own Wayland connection: once it is done, the compositor has
// handled every request the program sent before it began, and the toolkit has handled every
// event the compositor sent before answering it (one queue, in order). This is how the program
// learns that what it asked of the compositor (an activation) has landed, without guessing a
// time.
class ToolkitRoundTrip {
public:
    ToolkitRoundTrip() = default;
    ~ToolkitRoundTrip();
    ToolkitRoundTrip(const ToolkitRoundTrip&) = delete;
    ToolkitRoundTrip& operator=(const ToolkitRoundTrip&) = delete;

    // Begins a round trip in place of one in progress; false when the toolkit has no Wayland
    // connection (another platform).
    bool start();
    bool started() const { return m_callback != nullptr || m_done; }
    bool done() const { return m_done; }
    // Forgets the round trip in progress, if any.
    void reset();

private:
    static void answered(void* data, wl_callback* callback, unsigned int serial);

    wl_callback* m_callback = nullptr;
    bool m_done = false;
};

}  // namespace velmorin::wayland
