#include "app/programhotkeys.h"

#include "platform/desktopkeys.h"
#include "platform/notifications.h"
#include "platform/settingsfile.h"
#include "platform/x11/bindingkeys.h"
#include "shell/hotkeywindow.h"
#include "shell/keyruns.h"

#include <QDir>
#include <QFileInfo>

namespace velmorin {

namespace {

const QString kKeysNotTaken = QStringLiteral(u"ホットキーの一部が働きません");

QList<Binding> keptBindings() {
    QSettings settings = programSettings();
    return BindingList::load(settings).entries();
}

}  // namespace

ProgramHotkeys::ProgramHotkeys(MainWindow& window, MessageBoxes& boxes, KeyRuns& runs,
                               Notifications& notifications, SessionKeys keys, std::FILE* err)
    : m_notifications(notifications), m_err(err), m_keys(std::move(keys.keys)) {
    HotkeyWindow::Hooks hooks;
    hooks.tryBinding = [&runs](const Binding& binding) { runs.press(binding); };
    // Only an X server can be asked whether another program holds a key before it is bound.
    if (keys.desktop == KeysDesktop::X11)
        hooks.desktopCheck = &BindingKeys::trial;
    m_window = new HotkeyWindow(window, boxes, std::move(hooks));
    m_window->setNote(keys.note);
    if (!m_keys)
        return;
    m_keys->setOnPress([&runs](const Binding& binding) { runs.press(binding); });

    connect(m_window, &HotkeyWindow::bindingsChanged, this, &ProgramHotkeys::takeKeys);
    // The settings are written to a new file that then takes the old one's name, so the folder
    // is watched, not the file. It is made if need be, so a first --bind is seen too.
    const QString folder = QFileInfo(programSettings().fileName()).absolutePath();
    QDir().mkpath(folder);
    m_watcher.addPath(folder);
    m_settle.setSingleShot(true);
    m_settle.setInterval(50);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(&m_settle, &QTimer::timeout, this, &ProgramHotkeys::settingsChanged);
    // Without bindings the desktop is left alone: what an earlier program published was taken
    // back by whatever removed the bindings (this window, `velmorin2 --unbind`).
    if (!keptBindings().isEmpty())
        takeKeys();
}

ProgramHotkeys::~ProgramHotkeys() = default;

void ProgramHotkeys::settingsChanged() {
    // Other settings (the speed, a window's place) are written to the same file.
    if (keptBindings() != m_taken)
        takeKeys();
}

void ProgramHotkeys::takeKeys() {
    m_taken = keptBindings();
    report(m_keys->apply(m_taken));
}

void ProgramHotkeys::report(const QStringList& problems) {
    QStringList fresh;
    for (const QString& problem : problems) {
        if (!m_said.contains(problem))
            fresh.append(problem);
    }
    // A key that works again may fail again later, and is then said again.
    m_said = problems;
    if (fresh.isEmpty())
        return;
    for (const QString& problem : fresh)
        std::fprintf(m_err, "velmorin2: %s\n", problem.toLocal8Bit().constData());
    std::fflush(m_err);
    m_notifications.notify(kKeysNotTaken, fresh.join(u'\n'));
}

}  // namespace velmorin
