#pragma once

#include <cstdio>
#include <optional>
#include <string>

// `velmorin2 --start FILE [--speed F]` and `velmorin2 --quit`: what the desktops' key bindings and
// the user's scripts call, handed to the program over the run registry with plain system calls,
// so a key runs its file within milliseconds. With no program running, --start starts one in the
// background and hands the file to it.
namespace velmorin::handover {

// The exit status of --start.
enum StartStatus : int {
    kStarted = 0,     // a program took the file and runs it
    kRefused = 1,     // the program runs another task list
    kCannotRead = 2,  // the file cannot be read (also: a command line not understood)
    kNoProgram = 3,   // no program could be started, or none answered in time
};

// Hands FILE (made absolute; it must be a readable regular file) to one program; PROGRAM is
// started with --background when none runs. What went wrong is said on ERR.
int start(const std::string& file, double speed, const std::string& program, std::FILE* err);

// Asks every program to end: 0 when one took it, 1 when none runs.
int quit(std::FILE* err);

// The launcher's own forms of these: `--start FILE [--speed F]`, `--speed F --start FILE`,
// `--quit`. Nothing for any other command line, which the program reads.
std::optional<int> commandLine(int argc, const char* const* argv, const std::string& program,
                               std::FILE* err);

}  // namespace velmorin::handover
