#pragma once

#include "app/guicommandline.h"

#include <cstdio>

namespace velmorin {

// `velmorin2 --bind KEY FILE [--speed F]`, `--unbind KEY` and `--bindings`: changes or lists the
// key bindings in the settings, without the toolkit, and gives the exit status. A refused
// binding (an unknown key, one bound already or kept by the desktop or another program, a file
// that cannot be read) is said on ERR with status 2 and changes nothing; --unbind of a key with
// no binding says so with status 1, as does a settings file that cannot be written.
int bindingsCommandLine(const GuiOptions& options, std::FILE* out, std::FILE* err);

}  // namespace velmorin
