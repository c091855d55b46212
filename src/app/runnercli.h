#pragma once

#include <QStringList>

#include <cstdio>

namespace velmorin {

// The command-line runner: runs a task file through the engine with the log desktop and prints
// what happened, one event per line, then the rows of both stores.
//
//   velmorin2-run [--utf8] [--instant] [--max-lines N] [--desktop log|x11] FILE
//
// FILE "-" is standard input. The log desktop (the default) only records; the X11 desktop
// records and then really moves the pointer, types, closes windows and sets the clipboard.
//
// Returns 0 after a run, 2 after a usage error or an unreadable file.
int runCommandLine(const QStringList& arguments, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace velmorin
