#pragma once

#include <functional>

namespace velmorin {

// Runs `serve` in a process of its own, detached from this one (a session of its own, none of
// this process's files, the default signal handling), so that what it serves outlives this
// process. `serve` calls its argument once it holds the clipboard, and returns when another
// program has taken it. Returns true once the child said it holds the clipboard, false when it
// could not within two seconds.
bool keepInChild(const std::function<void(const std::function<void()>& held)>& serve);

}  // namespace velmorin
