#include "dialogs/toolbox.h"

#include "language/commands.h"
#include "shell/twips.h"

#include <QPushButton>

#include <algorithm>
#include <array>

namespace velmorin::dialogs {

namespace {

// The first command of each group after the first: mouse, flow, time, strings, keys, system.
constexpr std::array<int, 6> kGroupStarts{9, 11, 14, 17, 21, 24};

}  // namespace

int Toolbox::buttonTop(int index) {
    int top = 120;
    for (int i = 1; i <= index; ++i)
        top += std::find(kGroupStarts.begin(), kGroupStarts.end(), i) != kGroupStarts.end() ? 360
                                                                                            : 240;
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
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT commandChosen(i); });
    }
}

}  // namespace velmorin::dialogs
