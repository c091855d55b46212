#pragma once

#include "platform/eventsink.h"
#include "platform/realdesktop.h"

namespace velmorin {

// Records every action on the desktop as one readable line. Alone it is a quiet desktop that
// does nothing else: a foreground window always exists. Given a real desktop, it records and then
// hands every call on to it. It records every call as made, and holds keys and buttons as the real
// desktops do (their base keeps what is held), so the release at a run's end is recorded. Input
// or clipboard text the real desktop did not take (it was refused, it lacks the key) is not
// recorded: the record says what was done.
class LogDesktop final : public RealDesktop {
public:
    explicit LogDesktop(EventSink& sink, Desktop* performer = nullptr)
        : m_sink(sink), m_performer(performer) {}

    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    WindowHandle foregroundWindow() override;
    void setClipboardText(const QString& text) override;
    std::optional<QString> heldClipboardText() const override;
    void beginRun(const std::function<bool()>& stopping) override;
    void endRun() override;
    // A desktop that cannot act says so through its recorder too.
    std::optional<QString> unavailableReason() const override;

private:
    bool sendKey(quint8 virtualKey, bool down) override;
    bool sendButton(MouseButton button, bool down) override;
    void afterReleaseAll() override;
    void closeOtherWindow(WindowHandle window) override;
    bool performed() const;
    // Keeps what the real desktop could not do of the call just handed on, for the run to say;
    // whether there was anything.
    bool takePerformersShortfall();

    static constexpr WindowHandle kForeground = 1;
    EventSink& m_sink;
    Desktop* m_performer;
    QPoint m_cursor;
};

}  // namespace velmorin
