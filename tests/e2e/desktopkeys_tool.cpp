// Drives the key bindings of one desktop as the program does, for the end-to-end scripts.
//
//   desktopkeys_tool sway|gnome|kde|portal LAUNCHER
//
// reads one command a line from standard input, its fields separated by tabs:
//   apply [KEY FILE SPEED]...   publishes these bindings in place of those before
//   withdraw                    takes every key back
//   quit
// and answers each with its problems ("problem: TEXT") and then "done". A press that reaches the
// program (KDE, the portal) prints "pressed KEY FILE SPEED".

#include "platform/session/keysdesktop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>
#include <cstdio>

using namespace velmorin;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: desktopkeys_tool sway|gnome|kde|portal LAUNCHER\n");
        return 2;
    }
    const QString which = QString::fromUtf8(argv[1]);
    const KeysDesktop desktop = which == u"sway"    ? KeysDesktop::Sway
                                : which == u"gnome" ? KeysDesktop::Gnome
                                : which == u"kde"   ? KeysDesktop::Kde
                                                    : KeysDesktop::Portal;
    const std::unique_ptr<DesktopKeys> keys = openDesktopKeys(desktop, QString::fromUtf8(argv[2]));
    keys->setOnPress([](const Binding& binding) {
        say(QStringLiteral("pressed %1 %2 %3").arg(binding.key, binding.file).arg(binding.speed));
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        QString line;
        if (!in.readLineInto(&line) || line == u"quit") {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        const QStringList fields = line.split(u'\t');
        QStringList problems;
        if (fields.first() == u"apply") {
            QList<Binding> bindings;
            for (qsizetype i = 1; i + 2 < fields.size(); i += 3)
                bindings.append(
                    {.key = fields[i], .file = fields[i + 1], .speed = fields[i + 2].toDouble()});
            problems = keys->apply(bindings);
        } else if (fields.first() == u"withdraw") {
            keys->withdraw();
        } else {
            problems << QStringLiteral("unknown command");
        }
        for (const QString& problem : problems)
            say(QStringLiteral("problem: ") + problem);
        say(QStringLiteral("done"));
    });
    return QCoreApplication::exec();
}
