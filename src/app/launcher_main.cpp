// velmorin2 as the user starts it. A request for the runs already going (--stop, --pause,
// --resume, --step), a task file for the program to run (--start FILE) and --quit are handed over
// here, with no toolkit loaded, so a key bound to `velmorin2 --stop` or `velmorin2 --start FILE`
// acts in milliseconds; everything else is the program's, which lives beside the libraries it
// needs and is started in this process's place.

#include "platform/linux/runhandover.h"
#include "platform/linux/runregistry.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// The program, as installed (and as built): ../libexec/velmorin2/velmorin2 from here.
std::string programPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    return path + "../libexec/velmorin2/velmorin2";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with("--")) {
        if (const auto request = velmorin::controlRequestNamed(std::string_view(argv[1]).substr(2)))
            return velmorin::runregistry::deliverAndReport(*request, "velmorin2", stderr);
    }
    const std::string program = programPath();
    if (const auto status = velmorin::handover::commandLine(argc, argv, program, stderr))
        return *status;
    execv(program.c_str(), argv);
    // No Qt here, so not the programs' wording of errno: the number and the system's words.
    const int error = errno;
    std::fprintf(stderr, "velmorin2: %s を起動できません: エラー %d: %s\n", program.c_str(), error,
                 std::strerror(error));
    return 127;
}
