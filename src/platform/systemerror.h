#pragma once

#include <QString>

namespace velmorin {

// What a failed system call's errno means, in Japanese, for a message that names the file: the
// common causes in the program's own words, anything rarer in the system's with its number.
QString systemError(int error);

}  // namespace velmorin
