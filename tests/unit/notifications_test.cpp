// Desktop notifications where the session has no bus: nothing breaks, and it is said once.

#include "platform/linux/notifications.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace velmorin {
namespace {

// Sets an environment variable for the length of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, n);
    return text;
}

TEST(DesktopNotifications, WithoutABusTheyAreDroppedAndThatIsSaidOnce) {
    // No address and no bus in the runtime folder: no bus is started to show them on either.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    const ScopedVariable folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    {
        DesktopNotifications notifications(err);
        notifications.notify(QStringLiteral(u"中断しました"), QStringLiteral("/a.vt2"));
        notifications.notify(QStringLiteral(u"中断しました"), QStringLiteral("/b.vt2"));
    }
    const QString said = QString::fromLocal8Bit(readAll(err));
    std::fclose(err);
    EXPECT_EQ(said.count(u'\n'), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral(u"velmorin2: デスクトップの通知を出せません")))
        << said.toStdString();
}

}  // namespace
}  // namespace velmorin
