#include "app/bindingscli.h"

#include "platform/bindings.h"
#include "platform/choose.h"
#include "platform/desktopkeys.h"
#include "platform/eventsink.h"
#include "platform/session/keysdesktop.h"
#include "platform/settingsfile.h"
#include "platform/x11/bindingkeys.h"
#include "platform/x11/stopkey.h"

namespace velmorin {

namespace {

constexpr int kNotDone = 1;
constexpr int kRefused = 2;

void say(std::FILE* err, const QString& text) {
    std::fprintf(err, "velmorin2: %s\n", text.toLocal8Bit().constData());
}

// The toolkit's platform the program would run on in this session.
QString sessionPlatform() {
    return platformForEnvironment(
        qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("XDG_SESSION_TYPE"),
        qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"));
}

// sway and GNOME run the start command themselves, whether the program runs or not: the
// bindings reach them from here too. False, with what went wrong said, when they could not.
bool publishToDesktop(const BindingList& bindings, std::FILE* err) {
    const KeysDesktop desktop = keysDesktopFor(thisKeysSession(sessionPlatform()));
    if (desktop != KeysDesktop::Sway && desktop != KeysDesktop::Gnome)
        return true;
    const std::unique_ptr<DesktopKeys> keys =
        openDesktopKeys(desktop, desktopkeys::ownLauncher());
    if (!keys)
        return true;
    const QStringList problems = keys->apply(bindings.entries());
    for (const QString& problem : problems)
        say(err, problem);
    return problems.isEmpty();
}

// What the desktop says about KEY: the stop keys are the program's own during every run, and on
// X11 a key another program has grabbed never reaches us. Elsewhere the desktop's own settings
// have the last word once the key is bound there.
std::optional<QString> desktopRefusal(const keynames::KeyChord& key) {
    for (const QString& stopKey : StopKey::configuredKeys()) {
        if (keynames::parse(stopKey) == key)
            return QStringLiteral(u"キー '%1' は実行を止める停止キーです").arg(keynames::name(key));
    }
    if (sessionPlatform() == u"xcb")
        return BindingKeys::trial(key);
    return std::nullopt;
}

int list(const BindingList& bindings, std::FILE* out, std::FILE* err) {
    for (const Binding& binding : bindings.entries()) {
        // Tabs apart, the file last: a script splits at the first two tabs.
        const QString line = escapeForRecord(binding.key) + u'\t' + runspeed::text(binding.speed) +
                             u'\t' + escapeForRecord(binding.file) + u'\n';
        std::fputs(line.toLocal8Bit().constData(), out);
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        say(err, QStringLiteral(u"キーの割り当てを標準出力に書けません"));
        return kNotDone;
    }
    return 0;
}

}  // namespace

int bindingsCommandLine(const GuiOptions& options, std::FILE* out, std::FILE* err) {
    QSettings settings = programSettings();
    BindingList bindings = BindingList::load(settings);
    switch (options.bindings) {
        case GuiOptions::Bindings::None:
            return 0;
        case GuiOptions::Bindings::List:
            return list(bindings, out, err);
        case GuiOptions::Bindings::Bind: {
            const auto binding =
                bindings.bindingFor(options.key, options.file, options.speed, desktopRefusal);
            if (const QString* refusal = std::get_if<QString>(&binding)) {
                say(err, *refusal);
                return kRefused;
            }
            bindings.add(std::get<Binding>(binding));
            break;
        }
        case GuiOptions::Bindings::Unbind: {
            if (!keynames::parse(options.key) && bindings.indexOf(options.key) < 0) {
                say(err, QStringLiteral(u"キー '%1' は分かりません").arg(options.key));
                return kRefused;
            }
            const qsizetype index = bindings.indexOf(options.key);
            if (index < 0) {
                say(err,
                    QStringLiteral(u"キー '%1' には何も割り当てられていません").arg(options.key));
                return kNotDone;
            }
            bindings.removeAt(index);
            break;
        }
    }
    if (!bindings.save(settings)) {
        say(err, QStringLiteral(u"設定ファイル '%1' に書けません").arg(settings.fileName()));
        return kNotDone;
    }
    return publishToDesktop(bindings, err) ? 0 : kNotDone;
}

}  // namespace velmorin
