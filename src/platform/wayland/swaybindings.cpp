#include "platform/wayland/swaybindings.h"

#include "platform/filewriter.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmorin {

namespace {

const QString kBindPrefix = QStringLiteral("bindsym --no-repeat ");
constexpr quint32 kRunCommand = 0;
constexpr int kAnswerTimeoutMs = 3000;

// One connection to sway's IPC socket, for a few commands.
class SwayIpc {
public:
    explicit SwayIpc(const QString& socket) {
        const QByteArray path = QFile::encodeName(socket);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path)) {
            m_error = QStringLiteral(u"sway の IPC ソケットの名前が正しくありません");
            return;
        }
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 ||
            ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            m_error = QStringLiteral(u"sway に接続できません: ") + systemError(errno);
            close();
        }
    }
    ~SwayIpc() { close(); }
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    bool connected() const { return m_fd >= 0; }
    const QString& error() const { return m_error; }

    // Runs COMMAND; nothing when sway did it, otherwise what sway (or the connection) said.
    std::optional<QString> run(const QString& command) {
        if (m_fd < 0)
            return m_error;
        const QByteArray payload = command.toUtf8();
        QByteArray message("i3-ipc");
        const quint32 header[2] = {quint32(payload.size()), kRunCommand};
        message.append(reinterpret_cast<const char*>(header), sizeof header);
        message.append(payload);
        if (!sendAll(message))
            return failed(QStringLiteral(u"sway にコマンドを送れません: ") + systemError(errno));
        QByteArray head;
        if (!receive(head, 14))
            return failed(QStringLiteral(u"sway が答えません"));
        quint32 answerHeader[2];
        std::memcpy(answerHeader, head.constData() + 6, sizeof answerHeader);
        QByteArray answer;
        if (!head.startsWith("i3-ipc") || answerHeader[1] != kRunCommand ||
            !receive(answer, answerHeader[0]))
            return failed(QStringLiteral(u"sway の答えを読めません"));
        // One result per command: [{"success": true}] or with "error".
        const QJsonArray results = QJsonDocument::fromJson(answer).array();
        for (const QJsonValue& result : results) {
            if (!result[QStringLiteral("success")].toBool())
                return result[QStringLiteral("error")].toString(
                    QStringLiteral(u"sway が断りました"));
        }
        if (results.isEmpty())
            return QStringLiteral(u"sway の答えを読めません");
        return std::nullopt;
    }

private:
    QString failed(const QString& why) {
        m_error = why;
        close();
        return why;
    }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool sendAll(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent,
                                     std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // Reads exactly COUNT bytes, each within the answer time.
    bool receive(QByteArray& bytes, quint32 count) {
        bytes.resize(qsizetype(count));
        qsizetype got = 0;
        while (got < bytes.size()) {
            pollfd ready{.fd = m_fd, .events = POLLIN, .revents = 0};
            const int polled = ::poll(&ready, 1, kAnswerTimeoutMs);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                return false;
            const ssize_t n = ::recv(m_fd, bytes.data() + got, std::size_t(bytes.size() - got), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += n;
        }
        return true;
    }

    int m_fd = -1;
    QString m_error;
};

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

namespace sway {

QString keyName(const keynames::KeyChord& chord) {
    QString name;
    const std::pair<keynames::Modifier, const char16_t*> modifiers[] = {
        {keynames::Ctrl, u"Ctrl+"},
        {keynames::Alt, u"Mod1+"},
        {keynames::Shift, u"Shift+"},
        {keynames::Super, u"Mod4+"},
    };
    for (const auto& [modifier, written] : modifiers) {
        if (chord.modifiers & modifier)
            name += QString::fromUtf16(written);
    }
    return name + desktopkeys::keyAlone(chord);
}

std::variant<QString, QString> execCommand(const QString& launcher, const Binding& binding) {
    // Sway reads its commands before the shell does: a backslash escapes what follows it and a $
    // names one of its variables, wherever they stand; such a name is refused rather than bound
    // to another file.
    for (const QString& path : {launcher, binding.file}) {
        for (const QChar c : path) {
            if (c == u'\\' || c == u'$' || c.category() == QChar::Other_Control)
                return std::variant<QString, QString>(
                    std::in_place_index<1>,
                    QStringLiteral(u"%1: sway のキー設定には、\\ や $、制御文字を含む名前を"
                                   u"書けません")
                        .arg(path));
        }
    }
    // bindsym takes one layer of quotes off its command, and sway hands what is left to `sh -c`
    // at the press. So the shell's command line is quoted once more, each character inside quotes
    // of the other kind (sway keeps a quote that stands within the other kind), the rest in
    // double quotes: the layer sway takes off leaves exactly the shell's line, and no space, ';'
    // or ',' of it stands outside quotes for sway to split at.
    const QString line = desktopkeys::shellCommand(desktopkeys::startArguments(launcher, binding));
    QString quoted;
    QString run;
    const auto endRun = [&] {
        if (!run.isEmpty())
            quoted += u'"' + run + u'"';
        run.clear();
    };
    for (const QChar c : line) {
        if (c == u'\'') {
            endRun();
            quoted += QStringLiteral("\"'\"");
        } else if (c == u'"') {
            endRun();
            quoted += QStringLiteral("'\"'");
        } else {
            run += c;
        }
    }
    endRun();
    return std::variant<QString, QString>(std::in_place_index<0>, quoted);
}

QString bindLine(const QString& key, const QString& command) {
    return kBindPrefix + key + QStringLiteral(" exec ") + command;
}

QSet<QString> boundKeys(const QString& text) {
    QSet<QString> keys;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(kBindPrefix))
            keys.insert(line.mid(kBindPrefix.size()).section(u' ', 0, 0));
    }
    return keys;
}

}  // namespace sway

SwayBindings::SwayBindings(Setup setup) : m_setup(std::move(setup)) {}

QString SwayBindings::defaultIncludeFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmorin2/sway-bindings");
}

QStringList SwayBindings::apply(const QList<Binding>& bindings) {
    return publish(bindings);
}

void SwayBindings::withdraw() {
    publish({});
}

QStringList SwayBindings::publish(const QList<Binding>& bindings) {
    QStringList problems;
    QStringList lines{
        QStringLiteral(u"# Velmorin２ のホットキー。プログラムが書き直します。"
                       u"sway の設定に include の行で読み込んでください。")};
    QList<std::pair<QString, QString>> wanted;  // sway's key name, command
    for (const Binding& binding : bindings) {
        const auto chord = desktopkeys::chordOf(binding);
        if (!chord) {
            problems << QStringLiteral(u"%1: キーの名前が正しくありません").arg(binding.key);
            continue;
        }
        const auto command = sway::execCommand(m_setup.launcher, binding);
        if (const QString* problem = std::get_if<1>(&command)) {
            problems << *problem;
            continue;
        }
        const QString key = sway::keyName(*chord);
        wanted.append({key, std::get<0>(command)});
        lines << sway::bindLine(key, std::get<0>(command));
    }

    // The file says what a program bound before this one, which sway may still hold.
    QSet<QString> before = m_bound + sway::boundKeys(readText(m_setup.includeFile));
    QDir().mkpath(QFileInfo(m_setup.includeFile).absolutePath());
    const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
    if (const auto written = filewriter::write(QFile::encodeName(m_setup.includeFile), text,
                                               filewriter::Access::AsUsual);
        !written.ok())
        problems << QStringLiteral(u"%1 を書けません: %2")
                        .arg(m_setup.includeFile, systemError(written.systemError));

    SwayIpc ipc(m_setup.socket);
    if (!ipc.connected()) {
        problems << ipc.error();
        return problems;
    }
    for (const auto& [key, command] : wanted)
        before.remove(key);
    for (const QString& key : before) {
        // A key sway no longer holds (after a reload without the include line) is no fault.
        ipc.run(QStringLiteral("unbindsym --no-repeat ") + key);
        m_bound.remove(key);
    }
    for (const auto& [key, command] : wanted) {
        if (const auto refused = ipc.run(sway::bindLine(key, command)))
            problems << QStringLiteral(u"%1: sway が割り当てを断りました: %2").arg(key, *refused);
        else
            m_bound.insert(key);
    }
    return problems;
}

}  // namespace velmorin
