#pragma once

#include "language/recording.h"

#include <QString>

#include <functional>

namespace velmorin {

// What the recorder reads: the input of the whole desktop, as timestamped raw events. Only an
// X11 session has one; a Wayland compositor shows no program the input of the others.
class InputCapture {
public:
    enum class End : quint8 { Stopped, ServerGone };
    using EventHandler = std::function<void(const recording::RawEvent&)>;
    using EndHandler = std::function<void(End)>;

    virtual ~InputCapture() = default;

    // Starts capturing. ON_EVENT gets each event and ON_END the end, both on a thread of the
    // capture's own; ON_END is called once, unless stop() ended the capture. False, with the
    // reason in error(), when the desktop's input cannot be read.
    virtual bool start(EventHandler onEvent, EndHandler onEnd) = 0;
    // Ends the capture and waits until no handler runs any more; does nothing when none runs.
    virtual void stop() = 0;
    virtual QString error() const = 0;
};

}  // namespace velmorin
