/*
 * Works out, from argv and the environment, which window systems the toolkit will try, so the
 * program can check them before it makes its application object. displaysToTry builds the ordered
 * list, noneReachable asks a caller-supplied probe about each, and unreachableMessage names them
 * all for standard error.
 */
#include "app/displaycheck.h"

namespace velmorin {

namespace {

// The value of option NAME ("-platform", "-display") on the toolkit's command line, which takes
// it with one dash or two and the value as the next argument; the last one counts.
QString optionValue(const QStringList& arguments, const QString& name) {
    QString value;
    // Stops one short of the end because the value is the next argument, so a trailing option with
    // no value is ignored; for ["prog","-display",":1","--display",":2"] the result is ":2".
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name || arguments[i] == u'-' + name)
            value = arguments[i + 1];
    }
    return value;
}

DisplayTry::Kind kindOf(const QString& platform) {
    if (platform == u"xcb")
        return DisplayTry::Kind::X11;
    // Also takes platform names with a suffix after "wayland-".
    if (platform == u"wayland" || platform.startsWith(u"wayland-"))
        return DisplayTry::Kind::Wayland;
    return DisplayTry::Kind::Other;
}

}  // namespace

std::vector<DisplayTry> displaysToTry(const QStringList& arguments,
                                      const std::function<QString(const char*)>& env) {
    QString platforms = optionValue(arguments, QStringLiteral("-platform"));
    if (platforms.isEmpty())
        platforms = env("QT_QPA_PLATFORM");
    // Used only when neither -platform nor QT_QPA_PLATFORM gives a value.
    if (platforms.isEmpty())
        platforms = env("XDG_SESSION_TYPE") == u"wayland" ? QStringLiteral("wayland;xcb")
                                                          : QStringLiteral("xcb");
    QString xDisplay = optionValue(arguments, QStringLiteral("-display"));
    if (xDisplay.isEmpty())
        xDisplay = env("DISPLAY");
    QString waylandDisplay = env("WAYLAND_DISPLAY");
    if (waylandDisplay.isEmpty())
        waylandDisplay = QStringLiteral("wayland-0");

    std::vector<DisplayTry> tries;
    // Empty entries are skipped and duplicates are kept; only the text before the first ":" picks
    // the kind, so "wayland:opt;xcb" gives Wayland, then X11.
    for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        // "name:option,option"
        const DisplayTry::Kind kind = kindOf(entry.section(u':', 0, 0).trimmed());
        switch (kind) {
            case DisplayTry::Kind::X11:
                tries.push_back({kind, xDisplay});
                break;
            case DisplayTry::Kind::Wayland:
                tries.push_back({kind, waylandDisplay});
                break;
            case DisplayTry::Kind::Other:
                tries.push_back({kind, {}});
                break;
        }
    }
    return tries;
}

bool noneReachable(const std::vector<DisplayTry>& tries,
                   const std::function<bool(const DisplayTry&)>& reachable) {
    // An empty list gives false: nothing is known to be out of reach, so the toolkit is left to
    // decide.
    if (tries.empty())
        return false;
    for (const DisplayTry& display : tries) {
        // An Other platform cannot be probed here, so any such entry counts as reachable and ends
        // the check.
        if (display.kind == DisplayTry::Kind::Other || reachable(display))
            return false;
    }
    return true;
}

QString unreachableMessage(const std::vector<DisplayTry>& tries) {
    QStringList names;
    for (const DisplayTry& display : tries) {
        // Other entries are not named in the message.
        if (display.kind == DisplayTry::Kind::X11)
            names.append(display.name.isEmpty()
                             ? QStringLiteral(u"X11 (DISPLAY が設定されていません)")
                             : QStringLiteral(u"X11 のディスプレイ %1").arg(display.name));
        else if (display.kind == DisplayTry::Kind::Wayland)
            names.append(QStringLiteral(u"Wayland の %1").arg(display.name));
    }
    return QStringLiteral(
               u"画面に接続できないため、ウインドウを開けません: %1 に接続できません。"
               u"デスクトップのセッションの中で起動するか、DISPLAY または "
               u"WAYLAND_DISPLAY を確かめてください")
        .arg(names.join(QStringLiteral(u"、")));
}

}  // namespace velmorin
