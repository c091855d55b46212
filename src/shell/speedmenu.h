#pragma once

#include <QObject>

class QActionGroup;
class QMenu;

namespace velmorin {

// 実行 → 速度: how fast the program's runs wait (0.5 ×, 1 ×, 2 ×, 5 ×, 10 ×). Every Wai of a run
// waits its time divided by the factor; nothing else changes. The choice is kept in the settings
// and the window's next run takes it.
class SpeedMenu final : public QObject {
    Q_OBJECT

public:
    static constexpr double kChoices[] = {0.5, 1, 2, 5, 10};

    // Adds the submenu to RUN_MENU.
    SpeedMenu(QMenu& runMenu, QObject* parent);

    double speed() const { return m_speed; }
    // Chooses FACTOR, one of kChoices, as its menu entry does.
    void choose(double factor);

private:
    QActionGroup* m_group = nullptr;
    double m_speed = 1;
};

}  // namespace velmorin
