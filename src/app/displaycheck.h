#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace velmorin {

// A window system the toolkit will try to show the program's windows on.
struct DisplayTry {
    enum class Kind : quint8 { X11, Wayland, Other };
    Kind kind = Kind::Other;
    // The display it names: the X display (":0"), the Wayland socket ("wayland-0"); empty for
    // DISPLAY unset, and for the others.
    QString name;

    bool operator==(const DisplayTry&) const = default;
};

// What Qt 6 tries, in order, for a program started with these ARGUMENTS (argv, the program's
// name first) in this environment (ENV returns a variable's value, empty when unset): the
// platform of -platform, else of QT_QPA_PLATFORM (a list separated by ";"), else Wayland then X11
// in a Wayland session and X11 otherwise; the X display of -display, else of DISPLAY.
std::vector<DisplayTry> displaysToTry(const QStringList& arguments,
                                      const std::function<QString(const char*)>& env);

// Whether every window system tried is one we know to be out of reach: the toolkit would end
// the process with a core dump and its own English words. REACHABLE answers for X11 and Wayland.
bool noneReachable(const std::vector<DisplayTry>& tries,
                   const std::function<bool(const DisplayTry&)>& reachable);

// What the program says then, on standard error, naming each display tried.
QString unreachableMessage(const std::vector<DisplayTry>& tries);

}  // namespace velmorin
