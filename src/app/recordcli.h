#pragma once

#include <QByteArrayList>

#include <cstdio>

namespace velmorin {

// The recorder's command line: records the X11 desktop until the stop key (Pause, alone or with
// modifiers) or SIGINT/SIGTERM, then writes the task lines to FILE in code page 932.
//
//   velmorin2-run --record FILE [--record-pause MS]
//
// Pauses above MS milliseconds (100 unless given; 0 writes none) become Wai lines. What the task
// language cannot express is reported on ERR. Returns 0 after writing FILE, 1 when it could not
// be written, 2 after a usage error or when the session cannot be recorded.
bool isRecordCommandLine(const QByteArrayList& arguments);
int recordCommandLine(const QByteArrayList& arguments, std::FILE* out, std::FILE* err);

}  // namespace velmorin
