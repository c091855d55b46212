#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

#include <cmath>

namespace velmorin {

void Run_Dst(int&, const DecodedLine&, RunContext& ctx) {
    if (!ctx.desktopReady())
        return;
    if (const WindowHandle window = ctx.desktop.foregroundWindow()) {
        ctx.desktop.closeWindow(window);
        // A window nothing may close is said and passed over; a desktop that stopped acting
        // altogether stops the run here.
        ctx.reportShortfall();
        ctx.desktopReady();
    }
}

void Run_Cls(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString value = ctx.keep.value(line[OnlyField::Value].text);
    if (!isStringValue(value)) {
        ctx.ui.beep();
        return;
    }
    if (!ctx.desktopReady())
        return;
    ctx.desktop.setClipboardText(stringContent(value).toString());
    ctx.reportShortfall();
}

void Run_Bin(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString value = ctx.keep.value(line[BinField::Row].text);
    if (!isStringValue(value))
        return;
    const QString path = stringContent(value).toString();
    if (!ctx.machine.isOrdinaryFile(path)) {
        ctx.ui.message(msg::kFileMissing);
        return;
    }
    const QString positionValue = ctx.Var_Get(line[BinField::Position]);
    if (isStringValue(positionValue) || !(readNumber(positionValue) > 0))
        return;
    // A position that rounds to 0 (0.3) names no byte, and one past the end of the file is
    // neither read nor written: a file never grows here.
    const auto position = roundToInt32(readNumber(positionValue));
    if (!position || *position < 1)
        return;

    if (line.holds(BinForm::Read) && line.has(BinField::ReadName)) {
        const ByteRead read = ctx.machine.readFileByte(path, *position);
        if (read.status == ByteStatus::Done)
            ctx.Var_Set(line[BinField::ReadName], QString::number(read.value));
        else if (read.status == ByteStatus::OpenFailed)
            ctx.ui.message(msg::kFileUnreadable);
    }
    if (line.holds(BinForm::Write) && line.has(BinField::WriteName)) {
        const QString byteValue = ctx.Var_Get(line[BinField::WriteName]);
        if (isStringValue(byteValue))
            return;
        const double byte = readNumber(byteValue);
        if (!(byte >= 0 && byte <= 255))
            return;
        const ByteStatus status =
            ctx.machine.writeFileByte(path, *position, static_cast<quint8>(std::nearbyint(byte)));
        if (status == ByteStatus::OpenFailed)
            ctx.ui.message(msg::kFileUnwritable);
    }
}

void Run_Sht(int&, const DecodedLine&, RunContext& ctx) {
    ctx.machine.powerOff();
}

void Run_Fin(int&, const DecodedLine&, RunContext& ctx) {
    ctx.requestEnd();
    ctx.ui.endProgram();
}

}  // namespace velmorin
