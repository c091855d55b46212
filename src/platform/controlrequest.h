#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmorin {

// What may be asked of a run from outside its loop: by the menu, the stop key, another process
// (`velmorin2 --stop`) or a signal. Plain C++: the program's request options use it before any
// toolkit starts.
enum class ControlRequest : std::uint8_t {
    Stop,
    Pause,
    Resume,
    Step,         // while held, exactly one more line runs
    TogglePause,  // pause a going run, resume a held one
    End,          // the program is ending (Fin, its window closed, a signal): the run ends without
                  // the stop's report; never sent between processes
};

// The words the requests travel as between processes.
struct ControlRequestWord {
    ControlRequest request;
    std::string_view word;
};
inline constexpr std::array kControlRequestWords{
    ControlRequestWord{ControlRequest::Stop, "stop"},
    ControlRequestWord{ControlRequest::Pause, "pause"},
    ControlRequestWord{ControlRequest::Resume, "resume"},
    ControlRequestWord{ControlRequest::Step, "step"},
};

// What a program answers when it is handed a task file to run (`velmorin2 --start FILE`).
enum class StartAnswer : std::uint8_t {
    Started,     // its run has begun
    Busy,        // refused: a run of its own is going
    Unreadable,  // the file cannot be read as a task list
};

constexpr std::string_view controlRequestWord(ControlRequest request) {
    for (const ControlRequestWord& named : kControlRequestWords) {
        if (named.request == request)
            return named.word;
    }
    return {};
}

constexpr std::optional<ControlRequest> controlRequestNamed(std::string_view word) {
    for (const ControlRequestWord& named : kControlRequestWords) {
        if (named.word == word)
            return named.request;
    }
    return std::nullopt;
}

}  // namespace velmorin
