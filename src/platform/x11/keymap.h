#pragma once

#include <QtGlobal>

namespace velmorin::x11 {

// The X keysym of the key a Windows virtual-key code names, or 0 when the code names no key
// this desktop can type. One table serves every code a task line can carry.
unsigned long keysymForVirtualKey(quint8 virtualKey);

}  // namespace velmorin::x11
