#pragma once

#include "platform/clock.h"

#include <QWidget>

class QFrame;

namespace velmorin {

// The start-up window: the icon, the version and the name. It closes after three seconds, at a
// key that types a character, or at a click on its frame; closing it does nothing else.
class SplashWindow final : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* owner, Clock& clock = systemClock());

    static constexpr std::chrono::milliseconds kShownFor{3000};

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* m_frame;
};

}  // namespace velmorin
