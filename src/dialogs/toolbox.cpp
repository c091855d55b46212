/*
 * Builds the toolbox window as one push button per kCommands entry, stacked downward in twips.
 * Each button emits commandChosen with its table index. A compile-time check keeps each group as
 * one run of rows, because buttonTop adds the wider gap at every group change and an interleaved
 * group would be split apart.
 */
#include "dialogs/toolbox.h"

#include "language/commands.h"
#include "shell/twips.h"

#include <QPushButton>

namespace velmorin::dialogs {

namespace {

// A group's buttons stand together: the groups must not interleave in the command table.
consteval bool groupsStandTogether() {
    // At each group change at row i, the rows before i-1 are scanned for the new group; finding it
    // there means the group appeared earlier and was interrupted.
    for (std::size_t i = 1; i < kCommands.size(); ++i) {
        const CommandGroup group = kCommands[i].group;
        if (group == kCommands[i - 1].group)
            continue;
        for (std::size_t j = 0; j + 1 < i; ++j) {
            if (kCommands[j].group == group)
                return false;
        }
    }
    return true;
}
static_assert(groupsStandTogether(), "each toolbox group must be one run of the command table");

}  // namespace

int Toolbox::buttonTop(int index) {
    // Example: index 0 gives 120; if row 1 is in the same group and row 2 starts a new one, index
    // 2 gives 120 + 240 + 360 = 720.
    int top = 120;
    for (int i = 1; i <= index; ++i) {
        const bool newGroup = kCommands[static_cast<std::size_t>(i)].group !=
                              kCommands[static_cast<std::size_t>(i - 1)].group;
        top += newGroup ? 360 : 240;
    }
    return top;
}

Toolbox::Toolbox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tool"));
    setWindowTitle(QStringLiteral(u"ツールボックス"));
    setFixedSize(twips::size(2670, 7950));
    for (int i = 0; i < kCommandCount; ++i) {
        const std::u16string_view caption = kCommands[static_cast<std::size_t>(i)].caption;
        auto* button = new QPushButton(
            QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(twips::rect(120, buttonTop(i), 2415, 255));
        button->setAutoDefault(false);
        // i is captured by value, so each button reports its own index rather than the loop's
        // final value.
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT commandChosen(i); });
    }
}

}  // namespace velmorin::dialogs
