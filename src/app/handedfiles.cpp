#include "app/handedfiles.h"

#include "platform/taskdisk.h"
#include "shell/mainwindow.h"

#include <QFile>
#include <QTimer>

namespace velmorin {

StartAnswer HandedFiles::start(const QString& absolutePath, double speed) {
    if (m_pending || m_window.running())
        return StartAnswer::Busy;
    taskdisk::ReadResult read = taskdisk::readFile(QFile::encodeName(absolutePath), std::nullopt);
    if (read.problem != taskdisk::ReadProblem::None)
        return StartAnswer::Unreadable;
    m_tasks.setLines(std::move(read.lines));
    m_pending = true;
    QTimer::singleShot(0, &m_window, [this, speed] {
        m_pending = false;
        // The run empties the stores it is given as it begins.
        RunOptions options;
        options.speed = speed;
        m_window.runs().run(m_tasks, m_vars, m_keep, options);
    });
    return StartAnswer::Started;
}

}  // namespace velmorin
