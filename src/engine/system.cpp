#include "engine/executors.h"
#include "engine/messages.h"
#include "language/fieldbetween.h"
#include "language/number.h"

#include <cmath>

namespace velmorin {

namespace {

enum Field { Row = 0, Position = 1, ReadName = 2, WriteName = 3 };

}  // namespace

void decodeBin(QStringView line, DecodedLine& out) {
    out.set(Row, FieldBetween(line, marker::kOpen, marker::kClose));
    out.set(Position, FieldBetween(line, marker::kBinPositionOpen, marker::kBinPositionClose));
    out.flags = binForms(line);
    if (out.flags & BinRead)
        out.set(ReadName, FieldBetween(line, marker::kBinNameOpen, marker::kReceiveClose));
    if (out.flags & BinWrite)
        out.set(WriteName, FieldBetween(line, marker::kBinNameOpen, marker::kBinWriteClose));
}

void Run_Dst(int&, RunContext& ctx) {
    if (const WindowHandle window = ctx.desktop.foregroundWindow())
        ctx.desktop.closeWindow(window);
}

void Run_Cls(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.has(Row))
        return;
    const QString value = ctx.keep.value(line.field[Row].text);
    if (!isStringValue(value)) {
        ctx.ui.beep();
        return;
    }
    ctx.desktop.setClipboardText(stringContent(value).toString());
}

void Run_Bin(int& CurrentLine, RunContext& ctx) {
    const DecodedLine& line = ctx.lines.line(CurrentLine);
    if (!line.hasAll(0b11))
        return;
    const QString value = ctx.keep.value(line.field[Row].text);
    if (!isStringValue(value))
        return;
    const QString path = stringContent(value).toString();
    if (!ctx.desktop.isOrdinaryFile(path)) {
        ctx.ui.message(msg::kFileMissing);
        return;
    }
    const QString positionValue = ctx.Var_Get(line.field[Position]);
    if (isStringValue(positionValue) || !(readNumber(positionValue) > 0))
        return;
    // A position that rounds to 0 (0.3) names no byte, and one past the end of the file is
    // neither read nor written: a file never grows here.
    const auto position = roundToInt32(readNumber(positionValue));
    if (!position || *position < 1)
        return;

    if ((line.flags & BinRead) && line.has(ReadName)) {
        const ByteRead read = ctx.desktop.readFileByte(path, *position);
        if (read.status == ByteStatus::Done)
            ctx.Var_Set(line.field[ReadName], QString::number(read.value));
        else if (read.status == ByteStatus::OpenFailed)
            ctx.ui.message(msg::kFileUnreadable);
    }
    if ((line.flags & BinWrite) && line.has(WriteName)) {
        const QString byteValue = ctx.Var_Get(line.field[WriteName]);
        if (isStringValue(byteValue))
            return;
        const double byte = readNumber(byteValue);
        if (!(byte >= 0 && byte <= 255))
            return;
        const ByteStatus status =
            ctx.desktop.writeFileByte(path, *position, static_cast<quint8>(std::nearbyint(byte)));
        if (status == ByteStatus::OpenFailed)
            ctx.ui.message(msg::kFileUnwritable);
    }
}

void Run_Sht(int&, RunContext& ctx) {
    ctx.desktop.powerOff();
}

void Run_Fin(int&, RunContext& ctx) {
    ctx.requestEnd();
    ctx.ui.endProgram();
}

}  // namespace velmorin
