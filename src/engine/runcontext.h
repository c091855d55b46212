#pragma once

#include "engine/linecache.h"
#include "engine/messages.h"
#include "engine/runcontrol.h"
#include "engine/tasksource.h"
#include "language/keepstore.h"
#include "language/number.h"
#include "language/variabletable.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/machine.h"
#include "platform/runspeed.h"
#include "platform/userinteraction.h"

namespace velmorin {

// Everything a run works on, handed to every executor. Nothing of a run lives anywhere else.
class RunContext final : public MessageSink {
public:
    RunContext(TaskSource& tasks, VariableTable& vars, KeepStore& keep, Desktop& desktop,
               Machine& machine, UserInteraction& ui, RunControl& control, Clock& clock);

    TaskSource& tasks;
    VariableTable& vars;
    KeepStore& keep;
    Desktop& desktop;
    Machine& machine;
    UserInteraction& ui;
    RunControl& control;
    Clock& clock;
    LineCache lines;
    // Every Wai waits its time divided by this (runspeed.h); the pauses of strokes do not change.
    double speed = runspeed::kNormal;

    // Missing variables are reported in a message box.
    void message(const QString& text) override { ui.message(text); }

    // A variable through its operand, which remembers where the row is.
    const Value& Var_Value(const Operand& name) {
        return vars.Var_Value(name.key, name.slot, *this);
    }
    QString Var_Get(const Operand& name) { return Var_Value(name).text(); }
    // Stores a value in a variable, when the stores can hold it (see valueFits).
    void Var_Set(const Operand& name, const Value& value) {
        const std::optional<qsizetype> held = vars.heldLength(name.key, name.slot);
        if (held && !valueFits(value.heldLength() > kMaxValueLength ? limitLength(value.text())
                                                                    : value.heldLength(),
                               value.heldLength(), *held))
            return;
        vars.Var_Set(name.key, name.slot, value, *this);
    }
    void Var_Set(const Operand& name, const QString& value) { Var_Set(name, Value(value)); }
    // Stores a computed number; its text is written when someone reads it. A number's text is
    // short (at most 24 characters), so it is counted but never ends a run.
    void Var_SetNumber(const Operand& name, double number) {
        vars.Var_SetNumber(name.key, name.slot, number, *this);
    }
    const Value& ResolveValue(const Operand& field) {
        return standsForItself(field.text) ? field.value : Var_Value(field);
    }
    QString ResolveOperand(const Operand& field) { return ResolveValue(field).text(); }

    // What a wait does when the run is paused in the middle of it.
    enum class OnPause : quint8 {
        WaitOutTheRest,  // hold until resumed, then wait the time that was left (Wai)
        Return,          // return early; the run holds at its next line or character (strokes)
    };
    // Waits more than `ms` milliseconds while the user interface stays alive; a stop or the
    // program's end cuts it short.
    void Wait_Ms(double ms, OnPause onPause = OnPause::WaitOutTheRest);
    // Holds here while the run is paused, the windows alive. False when the run is to end.
    bool holdWhilePaused();
    // Has the user's waits look at this run's requests.
    void watchRequests();

    // A uniform number from 0 up to but excluding 1, after mixing the clock into the state.
    double reseededRandom();

    // The program is ending (Fin, or the user closed the main window): the run stops at once.
    void requestEnd() { control.request(ControlRequest::End); }
    // The run is to end now: the program is ending or a stop was asked for.
    bool stopping() const { return control.stopRequested(); }

    // Whether the desktop can act. When it cannot, says why once and stops the run at this line:
    // pretending to type or click would only hide that nothing happens.
    bool desktopReady() {
        const std::optional<QString> reason = desktop.unavailableReason();
        if (!reason)
            return true;
        ui.message(*reason);
        m_desktopRefused = true;
        return false;
    }
    bool desktopRefused() const { return m_desktopRefused; }

    // Says what the desktop could not do of the line just run, if anything, and goes on: the
    // run is then not all done, which whoever started it may want to know.
    void reportShortfall() {
        if (const std::optional<QString> reason = desktop.takeShortfall()) {
            ui.message(*reason);
            m_shortfall = true;
        }
    }
    bool fellShort() const { return m_shortfall; }

    // Stores a value in the keep row a field names, when the stores can hold it (see valueFits);
    // a write that replaces no row (KeepStore::writtenRow) stores nothing.
    void keepWrite(QStringView field, const QString& value) {
        const std::optional<int> row = keep.writtenRow(field);
        if (row && valueFits(limitLength(value), value.size(), keep.valueAt(*row).size()))
            keep.write(field, value);
    }

    // The longest value a variable or keep row holds, in characters, and the most that all of
    // them hold together, in UTF-16 units (what memory holds): far more than any task needs, and
    // far below what the memory of the machine holds, so a loop that keeps doubling a string, or
    // keeps copies of long ones, ends with a message instead of the program.
    static constexpr qsizetype kMaxValueLength = qsizetype{16} << 20;
    static constexpr qint64 kMaxStoredLength = qint64{64} << 20;
    // The length the limit of one value counts. Characters are never more than UTF-16 units, so
    // only a text longer than the limit in units needs its characters counted.
    static qsizetype limitLength(QStringView text) {
        return text.size() > kMaxValueLength ? characterCount(text) : text.size();
    }
    // Whether a value of CHARACTERS characters and UNITS UTF-16 units may replace one of REPLACED
    // units. When it may not, says so and ends the run at this line, before the value is built
    // or stored. The stores keep their totals as they change, so this costs a few additions.
    bool valueFits(qsizetype characters, qsizetype units, qsizetype replaced) {
        if (characters > kMaxValueLength) {
            ui.message(msg::kValueTooLong);
        } else if (vars.characters() + keep.characters() - replaced + units > kMaxStoredLength) {
            ui.message(msg::kStoresTooLong);
        } else {
            return true;
        }
        m_valueTooLong = true;
        return false;
    }
    bool valueTooLong() const { return m_valueTooLong; }

private:
    // A held run wakes at least this often; a request wakes it sooner.
    static constexpr double kHoldSliceMs = 1000;

    quint64 m_randomState;
    bool m_desktopRefused = false;
    bool m_shortfall = false;
    bool m_valueTooLong = false;  // a value, or the stores together, would pass their limit
};

}  // namespace velmorin
