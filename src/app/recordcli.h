#pragma once

#include "app/runneroptions.h"

#include <cstdio>

namespace velmorin {

// The recorder's command line (velmorin2-run --record FILE): counts down as the program's 記録開始
// does, records the X11 desktop until the stop key (Pause, alone or with modifiers) or
// SIGINT/SIGTERM, then writes the task lines to FILE in code page 932, once, by replacing it
// whole.
//
// An existing FILE is never overwritten: it is refused before anything is recorded, or, with
// --append, the lines go after its own, as the editor adds recorded lines to its list. Nothing
// recorded leaves FILE as it was (and makes none). Pauses above the threshold become Wai lines.
// What the task language cannot express is reported on ERR. Returns 0 after writing FILE or when
// nothing was recorded, 1 when it could not be written (the lines then go to OUT, so they are not
// lost), 2 when FILE exists without --append, cannot be read for --append, or the session cannot
// be recorded.
int recordCommandLine(const RunnerOptions& options, std::FILE* out, std::FILE* err);

}  // namespace velmorin
