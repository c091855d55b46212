/*
 * Finds a line's opcode by table lookup and reads a special key's code from its hex digits.
 */
#include "language/commands.h"

#include "language/number.h"

#include <QString>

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

quint8 specialKeyCode(QStringView entry) {
    // mid(2, 2) skips "0x", so "0x0D : Enter" becomes "&H0D" and reads as 13.
    QString number = QStringLiteral("&H");
    number += entry.mid(2, 2);
    return static_cast<quint8>(readNumber(number));
}

}  // namespace velmorin
