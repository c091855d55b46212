#include "engine/executors.h"
#include "engine/messages.h"
#include "language/number.h"

#include <cmath>
#include <limits>

namespace velmorin {

namespace {

constexpr double kStrokeWaitMs = 50;

// Nearest 32-bit whole number, halves to even; coordinates beyond that range are held at its
// ends (the pointer stops at the screen's edge either way).
qint32 coordinate(double value) {
    if (const auto rounded = roundToInt32(value))
        return *rounded;
    return value < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
}

// Presses and releases one key, each followed by a wait. False when the run is to end; what is
// held then is let go by the run's end. A pause never holds a key down: it waits for the stroke's
// end.
bool stroke(RunContext& ctx, quint8 key) {
    ctx.desktop.keyEvent(key, KeyAction::Press);
    // A key the desktop could not type, or input it refused, ends the run at this line: the
    // line is not done, even when it is the last.
    if (!ctx.desktopReady())
        return false;
    // The wait takes the desktop's answer to the press: a refusal fails the line here.
    ctx.Wait_Ms(kStrokeWaitMs, RunContext::OnPause::Return);
    if (ctx.stopping() || !ctx.desktopReady())
        return false;
    ctx.desktop.keyEvent(key, KeyAction::Release);
    ctx.Wait_Ms(kStrokeWaitMs, RunContext::OnPause::Return);
    return !ctx.stopping();
}

void click(RunContext& ctx, MouseFlag down, MouseFlag up) {
    ctx.desktop.mouseEvent(down);
    if (!ctx.desktopReady())
        return;
    ctx.Wait_Ms(kStrokeWaitMs, RunContext::OnPause::Return);
    if (ctx.stopping() || !ctx.desktopReady())
        return;
    ctx.desktop.mouseEvent(up);
    ctx.Wait_Ms(kStrokeWaitMs, RunContext::OnPause::Return);
}

// A character's code is its virtual-key code; a character above 255 has no key and is skipped.
bool typeCharacter(RunContext& ctx, QChar c) {
    if (c.unicode() > 255)
        return !ctx.stopping();
    return stroke(ctx, static_cast<quint8>(c.unicode()));
}

}  // namespace

void Run_Pos(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString x = ctx.ResolveOperand(line[PosField::X]);
    const QString y = ctx.ResolveOperand(line[PosField::Y]);
    if (isStringValue(x) || isStringValue(y)) {
        ctx.ui.message(msg::kPosString);
        return;
    }
    if (!ctx.desktopReady())
        return;
    ctx.desktop.setCursorPos(coordinate(readNumber(x)), coordinate(readNumber(y)));
    // The desktop may have asked its user only now, and been refused, or refused the move.
    ctx.desktop.settle();
    ctx.desktopReady();
}

void Run_Clk(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString& button = line[OnlyField::Value].text;
    if ((button == choice::kLeftButton || button == choice::kRightButton) && !ctx.desktopReady())
        return;
    if (button == choice::kLeftButton)
        click(ctx, MouseFlag::LeftDown, MouseFlag::LeftUp);
    else if (button == choice::kRightButton)
        click(ctx, MouseFlag::RightDown, MouseFlag::RightUp);
}

void Run_Och(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete() || line[OnlyField::Value].text.isEmpty() || !ctx.desktopReady())
        return;
    typeCharacter(ctx, line[OnlyField::Value].text.front());
}

void Run_Ost(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete())
        return;
    const QString characters = line[OnlyField::Value].text;
    if (!characters.isEmpty() && !ctx.desktopReady())
        return;
    // A long text pauses between its characters, never with a key down.
    for (const QChar c : characters) {
        if (!ctx.holdWhilePaused() || !typeCharacter(ctx, c))
            return;
    }
}

void Run_Osp(int&, const DecodedLine& line, RunContext& ctx) {
    if (!line.complete() || !ctx.desktopReady())
        return;
    stroke(ctx, specialKeyCode(line[OnlyField::Value].text));
}

}  // namespace velmorin
