#include "language/commands.h"

namespace velmorin {

std::optional<Opcode> opcodeOf(QStringView line) {
    if (line.size() < 3)
        return std::nullopt;
    const QStringView head = line.first(3);
    for (const CommandInfo& command : kCommands) {
        if (head == QStringView(command.code.data(), 3))
            return command.opcode;
    }
    return std::nullopt;
}

}  // namespace velmorin
