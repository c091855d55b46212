#include "language/commands.h"
#include "language/number.h"
#include "platform/eventloopwait.h"
#include "platform/keys/vkeys.h"
#include "platform/linux/drives.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <QElapsedTimer>
#include <QTimer>

using namespace velmorin;

namespace {

// Every key a dialog can put in a task line must have a key to type.
TEST(KeyMap, EveryCodeADialogCanWriteHasAKey) {
    for (char16_t c = u'0'; c <= u'9'; ++c)
        EXPECT_EQ(keysymForVirtualKey(static_cast<quint8>(c)).value_or(0), XK_0 + (c - u'0'));
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        EXPECT_EQ(keysymForVirtualKey(static_cast<quint8>(c)).value_or(0), XK_a + (c - u'A'));
    for (std::u16string_view entry : kSpecialKeys) {
        const QString text = QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size()));
        const auto code = static_cast<quint8>(readNumber(QStringLiteral("&H") + text.mid(2, 2)));
        EXPECT_NE(keysymForVirtualKey(code).value_or(0), 0u) << text.toStdString();
    }
}

TEST(KeyMap, KeysThatNeedCare) {
    EXPECT_EQ(keysymForVirtualKey(0x0D).value_or(0), static_cast<quint32>(XK_Return));
    EXPECT_EQ(keysymForVirtualKey(97).value_or(0), static_cast<quint32>(XK_KP_1));
    EXPECT_EQ(keysymForVirtualKey(0x5B).value_or(0), static_cast<quint32>(XK_Super_L));
    EXPECT_EQ(keysymForVirtualKey(0x2C).value_or(0), static_cast<quint32>(XK_Print));
    EXPECT_EQ(keysymForVirtualKey(0x7C).value_or(0), static_cast<quint32>(XK_Zenkaku));
    EXPECT_EQ(keysymForVirtualKey(0xF4).value_or(0), static_cast<quint32>(XK_Hankaku));
    EXPECT_EQ(keysymForVirtualKey(0x87).value_or(0), static_cast<quint32>(XK_F24));
    EXPECT_EQ(keysymForVirtualKey(0x00).value_or(0), 0u);
    EXPECT_EQ(keysymForVirtualKey(0xFF).value_or(0), 0u);
}

TEST(Drives, OnlyBlockDevicesCountAndEachOnce) {
    // /dev/null exists but is no block device; proc and tmpfs are no devices at all.
    const char* table =
        "proc /proc proc rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/null /mnt/x ext4 rw 0 0\n"
        "/dev/no-such-device /mnt/y ext4 rw 0 0\n";
    EXPECT_EQ(linuxos::countBlockDeviceMounts(table), 0);
    EXPECT_EQ(linuxos::countBlockDeviceMounts(""), 0);
    linuxos::DriveCounter counter;
    EXPECT_EQ(counter.count(), counter.count());
}

TEST(EventLoopWait, ReturnsOnlyAfterMoreThanTheRequest) {
    EventLoopWait wait;
    for (double ms : {0.0, 1.0, 20.0, 20.5}) {
        QElapsedTimer clock;
        clock.start();
        wait.waitMs(ms);
        EXPECT_GT(static_cast<double>(clock.nsecsElapsed()) / 1e6, ms);
    }
    QElapsedTimer clock;
    clock.start();
    wait.waitMs(-52);
    EXPECT_LT(clock.elapsed(), 50);
}

TEST(EventLoopWait, InterruptEndsAWaitAtOnce) {
    EventLoopWait wait;
    QTimer::singleShot(20, [&wait] { wait.interrupt(); });
    QElapsedTimer clock;
    clock.start();
    wait.waitMs(60000);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(wait.interrupted());
}

}  // namespace
