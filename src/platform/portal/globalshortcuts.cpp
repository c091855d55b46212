#include "platform/portal/globalshortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace velmorin {

namespace {

const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One shortcut as BindShortcuts takes it: its id and its properties.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The shortcuts of the portal's answer; the portal is another program, so its data is checked.
QList<Shortcut> shortcutsOf(const QVariant& value) {
    QList<Shortcut> shortcuts;
    if (!value.canConvert<QDBusArgument>())
        return shortcuts;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(sa{sv})"))
        return shortcuts;
    argument >> shortcuts;
    return shortcuts;
}

QString problemOf(const portal::Requests::Reply& reply) {
    switch (reply.answer) {
        case portal::Answer::Cancelled:
            return QStringLiteral(u"デスクトップでショートカットの登録が取り消されました");
        case portal::Answer::NoAnswer:
            return QStringLiteral(u"デスクトップがショートカットの登録に答えません");
        case portal::Answer::CallFailed:
            return QStringLiteral(u"デスクトップにショートカットを登録できません: ") + reply.detail;
        default:
            return QStringLiteral(u"デスクトップがショートカットの登録を断りました");
    }
}

}  // namespace

}  // namespace velmorin

Q_DECLARE_METATYPE(velmorin::Shortcut)

namespace velmorin {

namespace portal {

QString trigger(const keynames::KeyChord& chord) {
    QString text;
    const std::pair<keynames::Modifier, const char16_t*> modifiers[] = {
        {keynames::Ctrl, u"CTRL+"},
        {keynames::Alt, u"ALT+"},
        {keynames::Shift, u"SHIFT+"},
        {keynames::Super, u"LOGO+"},
    };
    for (const auto& [modifier, written] : modifiers) {
        if (chord.modifiers & modifier)
            text += QString::fromUtf16(written);
    }
    return text + desktopkeys::keyAlone(chord);
}

}  // namespace portal

GlobalShortcuts::GlobalShortcuts(const QDBusConnection& bus,
                                 std::chrono::milliseconds answerTimeout)
    : m_requests(bus, answerTimeout) {
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QDBusConnection(bus).connect(portal::kService, portal::kObject, kGlobalShortcuts,
                                 QStringLiteral("Activated"), this,
                                 SLOT(onActivated(QDBusMessage)));
}

GlobalShortcuts::~GlobalShortcuts() {
    closeSession();
}

bool GlobalShortcuts::offered(const QDBusConnection& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        portal::kService, portal::kObject, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << kGlobalShortcuts << QStringLiteral("version");
    return QDBusConnection(bus).call(call, QDBus::Block, portal::kCallTimeoutMs).type() ==
           QDBusMessage::ReplyMessage;
}

QStringList GlobalShortcuts::apply(const QList<Binding>& bindings) {
    QStringList problems;
    QList<Binding> bound;
    QList<Shortcut> shortcuts;
    for (const Binding& binding : bindings) {
        const auto chord = desktopkeys::chordOf(binding);
        if (!chord) {
            problems << QStringLiteral(u"%1: キーの名前が正しくありません").arg(binding.key);
            continue;
        }
        bound << binding;
        shortcuts << Shortcut{
            .id = keynames::name(*chord),
            .properties = {
                {QStringLiteral("description"), QStringLiteral(u"Velmorin２: ") + binding.file},
                {QStringLiteral("preferred_trigger"), portal::trigger(*chord)}}};
    }
    closeSession();
    if (shortcuts.isEmpty())
        return problems;

    const portal::Requests::Reply created =
        m_requests.ask(kGlobalShortcuts, QStringLiteral("CreateSession"), {},
                       {{QStringLiteral("session_handle_token"),
                         m_requests.nextToken(QStringLiteral("velmorin_keys"))}});
    const QString session =
        portal::objectPathOf(created.results.value(QStringLiteral("session_handle")));
    if (created.answer != portal::Answer::Granted || session.isEmpty())
        return problems << problemOf(created);
    m_session = session;
    QDBusConnection(m_requests.bus())
        .connect(portal::kService, m_session, portal::kSessionInterface, QStringLiteral("Closed"),
                 this, SLOT(onClosed(QVariantMap)));

    const portal::Requests::Reply reply =
        m_requests.ask(kGlobalShortcuts, QStringLiteral("BindShortcuts"),
                       {QVariant::fromValue(QDBusObjectPath(m_session)),
                        QVariant::fromValue(shortcuts), QString()},
                       {});
    if (reply.answer != portal::Answer::Granted) {
        closeSession();
        return problems << problemOf(reply);
    }
    m_bound = bound;
    // What the desktop bound each shortcut to; one left without a key was not taken.
    QHash<QString, QString> triggers;
    for (const Shortcut& shortcut : shortcutsOf(reply.results.value(QStringLiteral("shortcuts"))))
        triggers.insert(
            shortcut.id,
            shortcut.properties.value(QStringLiteral("trigger_description")).toString());
    for (const Shortcut& shortcut : shortcuts) {
        if (triggers.contains(shortcut.id) && triggers.value(shortcut.id).isEmpty())
            problems << QStringLiteral(
                            u"%1: デスクトップがキーを割り当てませんでした。"
                            u"デスクトップのショートカットの設定で割り当ててください")
                            .arg(shortcut.id);
    }
    return problems;
}

void GlobalShortcuts::withdraw() {
    closeSession();
}

void GlobalShortcuts::closeSession() {
    m_bound.clear();
    if (m_session.isEmpty())
        return;
    QDBusConnection bus(m_requests.bus());
    bus.disconnect(portal::kService, m_session, portal::kSessionInterface, QStringLiteral("Closed"),
                   this, SLOT(onClosed(QVariantMap)));
    bus.call(QDBusMessage::createMethodCall(portal::kService, m_session, portal::kSessionInterface,
                                            QStringLiteral("Close")),
             QDBus::Block, portal::kCallTimeoutMs);
    m_session.clear();
}

void GlobalShortcuts::onActivated(const QDBusMessage& message) {
    // (o session, s shortcut, t timestamp, a{sv} options); the portal is another program, so
    // what it sends is checked.
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || m_session.isEmpty() || !m_onPress ||
        portal::objectPathOf(arguments[0]) != m_session)
        return;
    const QString id = arguments[1].toString();
    for (const Binding& binding : std::as_const(m_bound)) {
        const auto chord = desktopkeys::chordOf(binding);
        if (chord && keynames::name(*chord) == id) {
            m_onPress(binding);
            return;
        }
    }
}

void GlobalShortcuts::onClosed(const QVariantMap&) {
    // The desktop ended the session: its keys are no longer ours.
    QDBusConnection(m_requests.bus())
        .disconnect(portal::kService, m_session, portal::kSessionInterface,
                    QStringLiteral("Closed"), this, SLOT(onClosed(QVariantMap)));
    m_session.clear();
    m_bound.clear();
}

}  // namespace velmorin
