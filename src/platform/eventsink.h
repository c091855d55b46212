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

// A text as one record line: every line break becomes the two characters "\n".
QString escapeLineBreaks(const QString& text);

}  // namespace velmorin
