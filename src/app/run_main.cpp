#include "app/runnercli.h"

#include <QByteArrayList>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // A reader that went away (a closed pipe) makes the next write fail, which is reported like
    // any other failed write, instead of ending the process silently by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    // With standard output closed, the next file opened would take its descriptor and receive the
    // record. A read-only /dev/null holds the place instead, so every write of the record fails.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) {
        const int placeholder = open("/dev/null", O_RDONLY);
        if (placeholder >= 0 && placeholder != STDOUT_FILENO) {
            dup2(placeholder, STDOUT_FILENO);
            close(placeholder);
        }
    }
    // The arguments stay bytes: a file name need not be valid in any encoding.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return velmorin::runCommandLine(arguments, stdin, stdout, stderr);
}
