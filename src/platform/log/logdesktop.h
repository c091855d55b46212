#pragma once

#include "platform/eventsink.h"
#include "platform/realdesktop.h"

namespace velmorin {

// Records every action on the desktop as one readable line. Alone it is a quiet desktop that
// does nothing else: a foreground window always exists. Given a real desktop, it records and then
// hands every call on to it. It records every call as made, and remembers what is held as the real
// desktops do, so the release at a run's end is recorded. Input or clipboard text the real
// desktop did not take (it was refused, it lacks the key) is not recorded: the record says what
// was done.
class LogDesktop final : public Desktop {
public:
    explicit LogDesktop(EventSink& sink, Desktop* performer = nullptr)
        : m_sink(sink), m_performer(performer) {}

    void setCursorPos(qint32 x, qint32 y) override;
    QPoint cursorPos() override;
    void mouseEvent(MouseFlag flag) override;
    void keyEvent(quint8 virtualKey, KeyAction action) override;
    WindowHandle foregroundWindow() override;
    void closeWindow(WindowHandle window) override;
    void setClipboardText(const QString& text) override;
    std::optional<QString> heldClipboardText() const override;
    void releaseAll() override;
    void beginRun(const std::function<bool()>& stopping) override;
    void endRun() override;
    // A desktop that cannot act says so through its recorder too.
    std::optional<QString> unavailableReason() const override;
    std::optional<QString> takeShortfall() override;

private:
    bool performed() const;
    bool pressWentOut() const;

    static constexpr WindowHandle kForeground = 1;
    EventSink& m_sink;
    Desktop* m_performer;
    QPoint m_cursor;
    HeldInput m_held;
    std::optional<QString> m_shortfall;
};

}  // namespace velmorin
