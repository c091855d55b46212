/*
 * Power-off goes to the Linux request, whatever the session can reach.
 */
#include "platform/unavailabledesktop.h"

#include "platform/linux/poweroff.h"

namespace velmorin {

void UnavailableDesktop::powerOff() {
    linuxos::requestPowerOff();
}

}  // namespace velmorin
