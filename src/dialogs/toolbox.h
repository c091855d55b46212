#pragma once

#include <QWidget>

namespace velmorin::dialogs {

// The toolbox "ツールボックス": one button per command, in toolbox order and groups, each
// opening the dialog that composes its line.
class Toolbox final : public QWidget {
    Q_OBJECT

public:
    explicit Toolbox(QWidget* parent = nullptr);

    // The top of button i in twips: 240 apart within a group, 360 between groups.
    static int buttonTop(int index);

Q_SIGNALS:
    void commandChosen(int index);
};

}  // namespace velmorin::dialogs
