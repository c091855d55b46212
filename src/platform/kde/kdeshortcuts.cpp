#include "platform/kde/kdeshortcuts.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QHash>
#include <QKeySequence>

namespace velmorin {

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kObject = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kComponent = QStringLiteral("velmorin2");
constexpr int kCallTimeoutMs = 10000;
// kglobalaccel's flags of setShortcut: the shortcut is present, with the keys given rather
// than those kept from before (the program's list of bindings is what holds).
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;

// A shortcut's id for kglobalaccel: component, shortcut, and their names as shown.
QStringList actionId(const QString& shortcut, const QString& shown) {
    return {kComponent, shortcut, QStringLiteral(u"Velmorin２"), shown};
}

QString shortcutName(const Binding& binding) {
    const auto chord = desktopkeys::chordOf(binding);
    return chord ? keynames::name(*chord) : binding.key;
}

}  // namespace

namespace kde {

int keyCode(const keynames::KeyChord& chord) {
    // Qt's names of the keys where X's differ.
    static const QHash<QString, QString> qtNames = {
        {QStringLiteral("Prior"), QStringLiteral("PgUp")},
        {QStringLiteral("Page_Up"), QStringLiteral("PgUp")},
        {QStringLiteral("Next"), QStringLiteral("PgDown")},
        {QStringLiteral("Page_Down"), QStringLiteral("PgDown")},
        {QStringLiteral("BackSpace"), QStringLiteral("Backspace")},
        {QStringLiteral("Sys_Req"), QStringLiteral("SysReq")},
        {QStringLiteral("Scroll_Lock"), QStringLiteral("ScrollLock")},
        {QStringLiteral("Num_Lock"), QStringLiteral("NumLock")},
        {QStringLiteral("Caps_Lock"), QStringLiteral("CapsLock")},
    };
    const QString key = desktopkeys::keyAlone(chord);
    const QKeySequence sequence =
        QKeySequence::fromString(qtNames.value(key, key), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier ||
        sequence[0].key() == Qt::Key_unknown)
        return 0;
    int code = sequence[0].key();
    if (chord.modifiers & keynames::Ctrl)
        code |= Qt::ControlModifier;
    if (chord.modifiers & keynames::Alt)
        code |= Qt::AltModifier;
    if (chord.modifiers & keynames::Shift)
        code |= Qt::ShiftModifier;
    if (chord.modifiers & keynames::Super)
        code |= Qt::MetaModifier;
    return code;
}

}  // namespace kde

KdeShortcuts::KdeShortcuts(const QDBusConnection& bus) : m_bus(bus) {}

bool KdeShortcuts::offered(const QDBusConnection& bus) {
    QDBusConnectionInterface* service = bus.isConnected() ? bus.interface() : nullptr;
    return service && (service->isServiceRegistered(kService).value() ||
                       service->activatableServiceNames().value().contains(kService));
}

QStringList KdeShortcuts::apply(const QList<Binding>& bindings) {
    QStringList problems;
    QSet<QString> wanted;
    QList<Binding> bound;
    for (const Binding& binding : bindings) {
        const auto chord = desktopkeys::chordOf(binding);
        const int code = chord ? kde::keyCode(*chord) : 0;
        if (code == 0) {
            problems
                << QStringLiteral(u"%1: KDE のショートカットにできないキーです").arg(binding.key);
            continue;
        }
        const QStringList id = actionId(keynames::name(*chord), binding.file);
        m_bus.call(QDBusMessage::createMethodCall(kService, kObject, kInterface,
                                                  QStringLiteral("doRegister"))
                       << id,
                   QDBus::Block, kCallTimeoutMs);
        QDBusMessage set = QDBusMessage::createMethodCall(kService, kObject, kInterface,
                                                          QStringLiteral("setShortcut"));
        set << id << QVariant::fromValue(QList<int>{code}) << (kSetPresent | kNoAutoloading);
        const QDBusReply<QList<int>> given = m_bus.call(set, QDBus::Block, kCallTimeoutMs);
        if (!given.isValid()) {
            problems << QStringLiteral(u"%1: KDE のショートカットを登録できません: %2")
                            .arg(binding.key, given.error().message());
            continue;
        }
        if (!given.value().contains(code)) {
            problems << QStringLiteral(u"%1: 他のプログラムのショートカットが使っているキーです")
                            .arg(binding.key);
            continue;
        }
        wanted.insert(id[1]);
        bound << binding;
    }
    // What the program registered before and no longer wants (also a program before this one).
    for (const QString& name : registeredNames()) {
        if (!wanted.contains(name))
            m_bus.call(QDBusMessage::createMethodCall(kService, kObject, kInterface,
                                                      QStringLiteral("unregister"))
                           << kComponent << name,
                       QDBus::Block, kCallTimeoutMs);
    }
    m_bound = bound;
    if (!m_bound.isEmpty())
        watchPresses();
    return problems;
}

void KdeShortcuts::withdraw() {
    apply({});
}

QString KdeShortcuts::componentPath() {
    const QDBusReply<QDBusObjectPath> component =
        m_bus.call(QDBusMessage::createMethodCall(kService, kObject, kInterface,
                                                  QStringLiteral("getComponent"))
                       << kComponent,
                   QDBus::Block, kCallTimeoutMs);
    return component.isValid() ? component.value().path() : QString();
}

QStringList KdeShortcuts::registeredNames() {
    const QString path = componentPath();
    if (path.isEmpty())
        return {};  // no component: nothing registered
    const QDBusReply<QStringList> names =
        m_bus.call(QDBusMessage::createMethodCall(kService, path, kComponentInterface,
                                                  QStringLiteral("shortcutNames")),
                   QDBus::Block, kCallTimeoutMs);
    return names.isValid() ? names.value() : QStringList();
}

void KdeShortcuts::watchPresses() {
    if (!m_componentPath.isEmpty())
        return;
    m_componentPath = componentPath();
    if (m_componentPath.isEmpty())
        return;
    // Only the shortcut service's own signals count: the connection is tied to its name.
    m_bus.connect(kService, m_componentPath, kComponentInterface,
                  QStringLiteral("globalShortcutPressed"), this,
                  SLOT(onPressed(QString, QString, qlonglong)));
}

void KdeShortcuts::onPressed(const QString& component, const QString& shortcut, qlonglong) {
    if (component != kComponent || !m_onPress)
        return;
    for (const Binding& binding : std::as_const(m_bound)) {
        if (shortcutName(binding) == shortcut) {
            m_onPress(binding);
            return;
        }
    }
}

}  // namespace velmorin
