#pragma once

class QMdiSubWindow;

namespace velmorin::panels {

// What closing one of the main window's panels does, whichever way the close comes: its box,
// Ctrl+F4, the work area's own close entries. The main window keeps using its panels (the task
// list every 100 ms), so only one that nothing holds on to is deleted.
enum class OnClose : unsigned char {
    Refuse,   // open for the program's whole life
    Hide,     // hidden, contents and all, and shown again as it was
    Discard,  // deleted: its owner holds it through a QPointer
};

// Sets up a panel the work area has just framed: what a close does, and a title bar that draws a
// close box only when the panel's flags ask for one (Qt's styles draw one with any system menu,
// which a title bar needs for its icon).
void keep(QMdiSubWindow* panel, OnClose onClose);

}  // namespace velmorin::panels
