#include "app/runnercli.h"

#include <QString>
#include <QStringList>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return velmorin::runCommandLine(arguments, stdin, stdout, stderr);
}
