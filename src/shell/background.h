#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace velmorin {

class MainWindow;
class MessageBoxes;

// A program with key bindings keeps running them when the user closes its window, where the
// desktop's tray can bring the window back: the window only hides, and the first time a box says
// so. Without bindings or without a tray, closing ends the program as it always has.
class Background final : public QObject {
    Q_OBJECT

public:
    // What the choice depends on, asked at each close: bindings may change meanwhile (from the
    // ホットキー window, or `velmorin2 --bind` in another process).
    struct Facts {
        std::function<bool()> hasBindings = settingsHaveBindings;
        std::function<bool()> trayShown;
    };

    // The text of the box shown the first time the window hides.
    static inline const QString kStaysNotice = QStringLiteral(
        u"Velmorin２ はホットキーのためにバックグラウンドで動き続けます。\r\n"
        u"ウィンドウはタスクトレイのアイコンから開けます。"
        u"終了するには ﾌｧｲﾙ → 終了 を選んでください。");

    Background(MainWindow& window, MessageBoxes& boxes, Facts facts);

    // The user closed the window: when the program stays, hides it (saying so the first time)
    // and answers true; false when the program should end.
    bool windowClosed();

    // Whether the program's settings hold any key binding.
    static bool settingsHaveBindings();

private:
    MainWindow& m_window;
    MessageBoxes& m_boxes;
    Facts m_facts;
};

}  // namespace velmorin
