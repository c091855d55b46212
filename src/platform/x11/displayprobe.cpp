#include "platform/x11/displayprobe.h"

#include <xcb/xcb.h>

namespace velmorin::x11 {

bool displayAnswers(const QByteArray& name) {
    // The connection's set-up alone tells whether the server lets us in; Xlib's connection
    // would also ask for its extensions, round trips that delay every start.
    xcb_connection_t* connection =
        xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

}  // namespace velmorin::x11
