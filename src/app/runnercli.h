#pragma once

#include <QByteArrayList>

#include <cstdio>

namespace velmorin {

// The command-line runner: runs a task file through the engine with the log desktop and prints
// what happened, one event per line, then the rows of both stores. Its options and modes are
// those of runneroptions.h; --record hands over to recordcli.h.
//
// FILE "-" is standard input. Without --utf8 the file's encoding is recognised as the editor
// recognises it. The log desktop (the default) only records; every other desktop
// records and then really moves the pointer, types, closes windows and sets the clipboard. Auto
// takes the one the program would choose for the session.
// The arguments are the bytes the system gave, so any file name the system accepts opens.
//
// With --check nothing runs: the checker's findings are printed, and the result is 1 when there
// are any. --help and --version print to OUT and return 0. Otherwise returns 0 after a run; 1 when
// the record could not be written (the run ends at the first failed write); 2 after a usage error
// or a task file that cannot be read or is too long; 130 or 143 after a run stopped by SIGINT or
// SIGTERM (the record then says "stopped", held keys and buttons are let go and the stores still
// follow), 130 after the stop key.
int runCommandLine(const QByteArrayList& arguments, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace velmorin
