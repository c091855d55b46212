/*
 * Adds the 速度 submenu to the run menu with one checkable, mutually exclusive entry per factor in
 * kChoices, each carrying its factor as data. The constructor restores the kept factor from the
 * settings, and choose() is the single path that changes it: it moves the check mark and writes
 * the factor back.
 */
#include "shell/speedmenu.h"

#include "platform/runspeed.h"
#include "platform/settingsfile.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace velmorin {

namespace {

const QString kSpeedKey = QStringLiteral("run/speed");

// "L3_Speed05" for 0.5 ×, "L3_Speed10" for 10 ×.
QString actionName(double factor) {
    return QStringLiteral("L3_Speed") + runspeed::text(factor).remove(u'.');
}

// Exact double comparison: a factor counts only if it equals a listed value, so 0.50 read from the
// settings matches but 0.49 does not.
bool isChoice(double factor) {
    return std::find(std::begin(SpeedMenu::kChoices), std::end(SpeedMenu::kChoices), factor) !=
           std::end(SpeedMenu::kChoices);
}

}  // namespace

SpeedMenu::SpeedMenu(QMenu& runMenu, QObject* parent) : QObject(parent) {
    QMenu* menu = runMenu.addMenu(QStringLiteral(u"速度(&D)"));
    menu->setObjectName(QStringLiteral("L2_Speed"));
    menu->menuAction()->setObjectName(QStringLiteral("L2_Speed"));
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (const double factor : kChoices) {
        QAction* action = menu->addAction(runspeed::text(factor) + QStringLiteral(u" ×"));
        action->setObjectName(actionName(factor));
        action->setCheckable(true);
        action->setData(factor);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, factor] { choose(factor); });
    }
    // A factor the menu does not offer (a settings file edited by hand) runs at the normal speed.
    const std::optional<double> kept =
        runspeed::read(programSettings().value(kSpeedKey).toString());
    m_speed = kept && isChoice(*kept) ? *kept : runspeed::kNormal;
    for (QAction* action : m_group->actions())
        action->setChecked(action->data().toDouble() == m_speed);
}

void SpeedMenu::choose(double factor) {
    // An unlisted factor leaves the speed, the check marks and the settings unchanged.
    if (!isChoice(factor))
        return;
    m_speed = factor;
    for (QAction* action : m_group->actions())
        action->setChecked(action->data().toDouble() == m_speed);
    // Stored as text, the form the constructor reads back through runspeed::read.
    programSettings().setValue(kSpeedKey, runspeed::text(m_speed));
}

}  // namespace velmorin
