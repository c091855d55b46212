#include "platform/desktopkeys.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace velmorin::desktopkeys {

QString launcherFor(const QString& program) {
    const QString prefix = QFileInfo(program).absolutePath() + QStringLiteral("/../..");
    const QString installed =
        QFileInfo(prefix + QStringLiteral("/bin/velmorin2")).absoluteFilePath();
    const QString built = QFileInfo(prefix + QStringLiteral("/app/velmorin2")).absoluteFilePath();
    if (!QFileInfo(installed).isExecutable() && QFileInfo(built).isExecutable())
        return built;
    return installed;
}

QString ownLauncher() {
    return launcherFor(QCoreApplication::applicationFilePath());
}

QStringList startArguments(const QString& launcher, const Binding& binding) {
    QStringList arguments{launcher, QStringLiteral("--start"), binding.file};
    if (binding.speed != runspeed::kNormal)
        arguments << QStringLiteral("--speed") << QString::number(binding.speed);
    return arguments;
}

QString shellCommand(const QStringList& arguments) {
    QStringList words;
    for (QString word : arguments) {
        // A single quote ends the quoted part; it is given in double quotes between two parts.
        // (Not as \' : sway reads backslashes in its own commands before the shell sees them.)
        word.replace(u'\'', QStringLiteral("'\"'\"'"));
        words << u'\'' + word + u'\'';
    }
    return words.join(u' ');
}

std::optional<keynames::KeyChord> chordOf(const Binding& binding) {
    return keynames::parse(binding.key);
}

QString keyAlone(const keynames::KeyChord& chord) {
    // No keysym name holds a '+': the last part of the chord's name is the key.
    return keynames::name(chord).section(u'+', -1);
}

QString cannotBindHere(const QString& launcher) {
    return QStringLiteral(
               u"このデスクトップでは、このプログラムからキーを割り当てられません。"
               u"デスクトップの設定で、キーに次のコマンドを割り当ててください：\n") +
           shellCommand({launcher, QStringLiteral("--start")}) + QStringLiteral(u" タスクファイル");
}

}  // namespace velmorin::desktopkeys
