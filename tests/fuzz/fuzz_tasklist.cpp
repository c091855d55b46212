// Arbitrary text as a task list, run through the engine with recording backends and a line
// budget; then every variable's number must be what its text reads as. File access goes to one
// in-memory file, so no path a fuzzer invents is ever touched.

#include "engine/taskrunner.h"
#include "language/taskcodec.h"
#include "platform/eventsink.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velmorin;

namespace {

class Quiet final : public EventSink {
public:
    void record(const QString&) override {}
};

// Keeps the cursor and the clipboard in memory, so a position set by the run reads back unchanged.
// Every other call does nothing, and the foreground window is always handle 1.
class FuzzDesktop final : public Desktop {
public:
    void setCursorPos(qint32 x, qint32 y) override { m_cursor = QPoint(x, y); }
    QPoint cursorPos() override { return m_cursor; }
    void mouseEvent(MouseFlag) override {}
    void keyEvent(quint8, KeyAction) override {}
    WindowHandle foregroundWindow() override { return 1; }
    void closeWindow(WindowHandle) override {}
    void setClipboardText(const QString& text) override { m_clipboard = text; }

private:
    QPoint m_cursor;
    QString m_clipboard;
};

// Offers one ten-byte file, "0123456789", addressed from position 1. Position 1 reads '0' and
// position 10 reads '9'; 0 or 11 is OutOfRange. Writes only replace bytes in place, so the file
// never grows past ten bytes however long the run.
class FuzzMachine final : public Machine {
public:
    void powerOff() override {}
    int driveCount() override { return 1; }
    QString clockTime() override { return QStringLiteral("12:34:56"); }
    QString clockDate() override { return QStringLiteral("2026/12/13"); }
    // Only the name "f" counts as an ordinary file, so every other path a task names is refused
    // before any byte is read.
    bool isOrdinaryFile(const QString& path) override { return path == QStringLiteral("f"); }
    ByteRead readFileByte(const QString&, qint64 position) override {
        if (position < 1 || position > m_file.size())
            return {ByteStatus::OutOfRange, 0};
        return {ByteStatus::Done, static_cast<quint8>(m_file[position - 1])};
    }
    ByteStatus writeFileByte(const QString&, qint64 position, quint8 value) override {
        if (position < 1 || position > m_file.size())
            return ByteStatus::OutOfRange;
        m_file[position - 1] = static_cast<char>(value);
        return ByteStatus::Done;
    }

private:
    QByteArray m_file = QByteArray("0123456789");
};

// Every question is answered yes, and waits return at once, so a task's waits cost the fuzzer no
// time.
class FuzzUser final : public UserInteraction, public MessageSink {
public:
    void message(const QString&) override {}
    bool question(const QString&) override { return true; }
    void beep() override {}
    void pumpEvents() override {}
    void waitMs(double) override {}
    void endProgram() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LineListSource tasks(taskcodec::decode(bytes, taskcodec::Encoding::Utf8));
    VariableTable vars;
    KeepStore keep;
    FuzzDesktop desktop;
    FuzzMachine machine;
    FuzzUser user;
    TaskRunner runner(tasks, vars, keep, desktop, machine, user);
    RunOptions options;
    // The budget ends a run that jumps back forever. Without it one looping input would hang the
    // fuzzer.
    options.maxLines = 5000;
    runner.run(options);
    // A number kept beside its text must be exactly what the text reads as.
    for (const QString& row : vars.displayRows()) {
        // Each display row is a label padded to kLabelWidth characters followed by the value's
        // text, so slicing at that width leaves only the text.
        const QString text = row.sliced(kLabelWidth);
        VarSlot slot;
        const Value& value = vars.Var_Value(VarKey(row.first(kLabelWidth)), slot, user);
        const double number = readNumber(text);
        // The sign bits are compared too because 0.0 == -0.0 holds. A stored +0 beside a text that
        // reads as -0 would otherwise pass.
        if (value.text() != text || value.isString() != isStringValue(text) ||
            value.number() != number || std::signbit(value.number()) != std::signbit(number))
            std::abort();
    }
    (void)keep.rows();
    return 0;
}
