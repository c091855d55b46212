#pragma once

#include "app/commandline.h"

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
    };
    Action action = Action::Edit;
    // The task file to open, empty for none.
    QString file;
};

// Reads the program's command line:
//
//   velmorin2 [FILE]
//   velmorin2 --run FILE
//   velmorin2 --stop | --pause | --resume | --step
//
// ARGUMENTS are as argv has them, the program's name first. Qt's own options (-platform,
// -display, …) are accepted and left for the application object.
commandline::Parsed<GuiOptions> parseGuiCommandLine(const QStringList& arguments);

}  // namespace velmorin
