#include "engine/runcontext.h"

#include <chrono>

namespace velmorin {

namespace {

quint64 clockNanoseconds() {
    using namespace std::chrono;
    return static_cast<quint64>(
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

// splitmix64: small, fast and uniform enough for 15 bits.
quint64 nextRandom(quint64& state) {
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

RunContext::RunContext(TaskSource& tasks_, VariableTable& vars_, KeepStore& keep_,
                       Desktop& desktop_, UserInteraction& ui_)
    : tasks(tasks_),
      vars(vars_),
      keep(keep_),
      desktop(desktop_),
      ui(ui_),
      lines(tasks_),
      m_randomState(clockNanoseconds()) {}

double RunContext::reseededRandom() {
    // Mixing the clock in keeps the sequence fresh on every Var line without two lines in the
    // same clock tick getting the same value, which a plain reseed would give.
    m_randomState ^= clockNanoseconds();
    return static_cast<double>(nextRandom(m_randomState) >> 11) * 0x1.0p-53;
}

}  // namespace velmorin
