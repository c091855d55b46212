#pragma once

namespace velmorin::linuxos {

// Asks logind to power the machine off, the same non-forcing request a user's shutdown makes:
// inhibitors and the system's policy decide. Nothing is reported either way.
void requestPowerOff();

}  // namespace velmorin::linuxos
