#pragma once

namespace velmorin {

class RunControl;

// SIGINT and SIGTERM stop the runner's run like the stop key, so what it holds is let go and the
// stores are printed. A second signal while stopping ends the process at once.
class StopSignals {
public:
    // From here until destruction, the two signals ask `control` to stop.
    explicit StopSignals(RunControl& control);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal that arrived, 0 when none did.
    static int received();
};

}  // namespace velmorin
