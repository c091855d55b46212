#pragma once

#include "language/keepstore.h"
#include "language/variabletable.h"
#include "platform/controlrequest.h"
#include "shell/tasklistmodel.h"

#include <QString>

namespace velmorin {

class MainWindow;

// Task files handed over by `velmorin2 --start FILE`: each is read into a list and stores of its
// own, the editor's list untouched, and run by the window's run host, one at a time.
// FIXME: the host still asks its start question and shows the end box; the key run (no question,
// a notification at the end) takes this place once it is in.
class HandedFiles final {
public:
    explicit HandedFiles(MainWindow& window) : m_window(window) {}

    // Answers at once; the run begins on the event loop once the answer has gone back.
    StartAnswer start(const QString& absolutePath, double speed);

private:
    MainWindow& m_window;
    TaskListModel m_tasks;
    VariableTable m_vars;
    KeepStore m_keep;
    // A run handed over and not begun yet: the next one is refused as if it ran.
    bool m_pending = false;
};

}  // namespace velmorin
