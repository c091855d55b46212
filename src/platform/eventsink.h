#pragma once

#include <QString>
#include <QStringList>

namespace velmorin {

// Receives the readable record of what the log backends were asked to do, one line per event.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void record(const QString& event) = 0;
};

// Keeps the record in memory, for tests.
class EventList final : public EventSink {
public:
    void record(const QString& event) override { m_events.append(event); }
    const QStringList& events() const { return m_events; }
    void clear() { m_events.clear(); }

private:
    QStringList m_events;
};

// A text as part of one record line that a terminal shows as it stands: a backslash becomes
// "\\", a line feed "\n", a carriage return "\r", a tab "\t", and every other control
// character (C0, DEL, C1) "\xHH". So no value can pass for a record line of its own, or send a
// terminal its commands, and a literal "\n" in a value stays apart from a line break.
QString escapeForRecord(const QString& text);

}  // namespace velmorin
