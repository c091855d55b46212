#pragma once

#include <QString>
#include <QStringList>

namespace velmorin {

// The task list as the run engine sees it. The editor's list model implements it; tests and
// the command-line runner use a plain list of lines.
class TaskSource {
public:
    virtual ~TaskSource() = default;
    virtual int count() const = 0;
    virtual QString lineAt(int index) const = 0;
    // Marks the running line, so the user sees where the run is.
    virtual void setCurrentIndex(int index) = 0;
    // Changes whenever a line is added, removed, changed or moved, so the engine knows when
    // its cut fields and label positions are stale.
    virtual quint64 revision() const = 0;
};

class LineListSource final : public TaskSource {
public:
    explicit LineListSource(QStringList lines = {}) : m_lines(std::move(lines)) {}
    int count() const override { return static_cast<int>(m_lines.size()); }
    QString lineAt(int index) const override { return m_lines.at(index); }
    void setCurrentIndex(int index) override { m_current = index; }
    quint64 revision() const override { return m_revision; }

    int currentIndex() const { return m_current; }
    void setLines(QStringList lines) {
        m_lines = std::move(lines);
        ++m_revision;
    }

private:
    QStringList m_lines;
    int m_current = -1;
    quint64 m_revision = 0;
};

}  // namespace velmorin
