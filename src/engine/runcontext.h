#pragma once

#include "engine/linecache.h"
#include "engine/tasksource.h"
#include "language/keepstore.h"
#include "language/variabletable.h"
#include "platform/desktop.h"
#include "platform/userinteraction.h"

namespace velmorin {

// Everything a run works on, handed to every executor. Nothing of a run lives anywhere else.
class RunContext final : public MessageSink {
public:
    RunContext(TaskSource& tasks, VariableTable& vars, KeepStore& keep, Desktop& desktop,
               UserInteraction& ui);

    TaskSource& tasks;
    VariableTable& vars;
    KeepStore& keep;
    Desktop& desktop;
    UserInteraction& ui;
    LineCache lines;

    // Missing variables are reported in a message box.
    void message(const QString& text) override { ui.message(text); }

    QString Var_Get(const Operand& name) { return vars.Var_Get(name.key, *this); }
    void Var_Set(const Operand& name, const QString& value) {
        vars.Var_Set(name.key, value, *this);
    }
    QString ResolveOperand(const Operand& field) {
        return vars.ResolveOperand(field.text, field.key, *this);
    }

    // Waits more than `ms` milliseconds while the user interface stays alive.
    void Wait_Ms(double ms) { ui.waitMs(ms); }

    // A uniform number from 0 up to but excluding 1, after mixing the clock into the state.
    double reseededRandom();

    // The program is ending (Fin, or the user closed the main window): the run stops at once.
    void requestEnd() { m_endRequested = true; }
    bool endRequested() const { return m_endRequested; }

    // Whether the desktop can act. When it cannot, says why once and stops the run at this line:
    // pretending to type or click would only hide that nothing happens.
    bool desktopReady() {
        const std::optional<QString> reason = desktop.unavailableReason();
        if (!reason)
            return true;
        ui.message(*reason);
        m_stopRequested = true;
        return false;
    }
    bool stopRequested() const { return m_stopRequested; }

private:
    quint64 m_randomState;
    bool m_endRequested = false;
    bool m_stopRequested = false;
};

}  // namespace velmorin
