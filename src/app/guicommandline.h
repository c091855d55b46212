#pragma once

#include "app/commandline.h"
#include "platform/runspeed.h"

#include <QStringList>

namespace velmorin {

// What the program is asked to do at start.
struct GuiOptions {
    enum class Action {
        // Show the windows; open FILE when one is given.
        Edit,
        // Open FILE and start its run.
        Run,
        // Hand a request to every run going (the program's and velmorin2-run's), and end.
        Stop,
        Pause,
        Resume,
        Step,
        // Hand FILE to a program to run (starting one in the background when none runs), and end.
        Start,
        // Ask every program to end, and end.
        Quit,
        // Stay without a window (no splash either): the run registry's starts and the key
        // bindings keep it busy until it is asked to end.
        Background,
    };
    Action action = Action::Edit;
    // The task file to open, empty for none; --bind's and --start's task file.
    QString file;

    // The key bindings kept in the settings are changed or listed, and nothing else is done.
    enum class Bindings : quint8 { None, Bind, Unbind, List };
    Bindings bindings = Bindings::None;
    // The key of --bind and --unbind, as written.
    QString key;
    // --bind's and --start's --speed.
    double speed = runspeed::kNormal;
};

// Reads the program's command line:
//
//   velmorin2 [FILE]
//   velmorin2 --run FILE
//   velmorin2 --stop | --pause | --resume | --step
//   velmorin2 --start FILE [--speed F] | --quit | --background
//   velmorin2 --bind KEY FILE [--speed F] | --unbind KEY | --bindings
//
// ARGUMENTS are as argv has them, the program's name first. Qt's own options (-platform,
// -display, …) are accepted and left for the application object.
commandline::Parsed<GuiOptions> parseGuiCommandLine(const QStringList& arguments);

}  // namespace velmorin
