#include "doubles/manualclock.h"
#include "engine/runcontrol.h"
#include "language/commands.h"
#include "platform/eventloopwait.h"
#include "platform/keys/vkeys.h"
#include "platform/linux/drives.h"
#include "platform/log/logdesktop.h"
#include "platform/log/recordinguser.h"
#include "platform/realdesktop.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <thread>

#include <sys/stat.h>

using namespace velmorin;

namespace {

QStringList blockDevices() {
    QStringList found;
    for (const QFileInfo& entry : QDir(QStringLiteral("/dev")).entryInfoList(QDir::System)) {
        struct stat info {};
        const QByteArray path = entry.filePath().toLocal8Bit();
        if (::stat(path.constData(), &info) == 0 && S_ISBLK(info.st_mode))
            found.append(entry.filePath());
    }
    return found;
}

// Every key a dialog can put in a task line must have a key to type.
TEST(KeyMap, EveryCodeADialogCanWriteHasAKey) {
    for (char16_t c = u'0'; c <= u'9'; ++c)
        EXPECT_EQ(keysymForVirtualKey(static_cast<quint8>(c)).value_or(0), XK_0 + (c - u'0'));
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        EXPECT_EQ(keysymForVirtualKey(static_cast<quint8>(c)).value_or(0), XK_a + (c - u'A'));
    for (std::u16string_view entry : kSpecialKeys) {
        const QString text = QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size()));
        const quint8 code = specialKeyCode(entry);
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

// The recorder reads keys back: every code a line can hold comes back from its own keysym, and
// the keysyms several codes share give the code the task language offers.
TEST(KeyMap, TheKeysymGivesBackTheCodeALineHolds) {
    for (quint8 vk = 1; vk != 0; ++vk) {
        if (const auto keysym = keysymForVirtualKey(vk);
            keysym && ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))) {
            EXPECT_EQ(virtualKeyForKeysym(*keysym).value_or(0), vk);
        }
    }
    for (std::u16string_view entry : kSpecialKeys) {
        const QString text = QString::fromUtf16(entry.data(), static_cast<qsizetype>(entry.size()));
        const quint8 code = specialKeyCode(entry);
        EXPECT_EQ(virtualKeyForKeysym(*keysymForVirtualKey(code)).value_or(0), code)
            << text.toStdString();
    }
    EXPECT_EQ(virtualKeyForKeysym(XK_A).value_or(0), 'A');
    EXPECT_EQ(virtualKeyForKeysym(XK_Shift_R).value_or(0), 0xA1);
    EXPECT_EQ(virtualKeyForKeysym(XK_Shift_L).value_or(0), 0x10);
    EXPECT_EQ(virtualKeyForKeysym(XK_Pause).value_or(0), 0x13);
    EXPECT_EQ(virtualKeyForKeysym(XK_ISO_Level3_Shift).value_or(0), 0);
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

    const QStringList devices = blockDevices();
    if (devices.size() < 2)
        GTEST_SKIP() << "this machine has fewer than two block devices under /dev";
    const QByteArray a = devices[0].toLocal8Bit();
    const QByteArray b = devices[1].toLocal8Bit();
    // A device mounted twice (a bind mount) is one drive; a second device is a second one.
    const QByteArray twice =
        QByteArray(table) + a + " /mnt/a ext4 rw 0 0\n" + a + " /mnt/b ext4 rw 0 0";
    EXPECT_EQ(linuxos::countBlockDeviceMounts(twice.constData()), 1);
    const QByteArray two = twice + "\n" + b + " /mnt/c vfat rw 0 0\n";
    EXPECT_EQ(linuxos::countBlockDeviceMounts(two.constData()), 2);
}

TEST(Drives, TheCounterCountsTheLiveMountTable) {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    ASSERT_TRUE(mounts.open(QIODevice::ReadOnly));
    const QByteArray table = mounts.readAll();
    linuxos::DriveCounter counter;
    EXPECT_EQ(counter.count(), linuxos::countBlockDeviceMounts(table.constData()));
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

// On its clock, a wait ends at the first moment past the request, never at it.
TEST(EventLoopWait, EndsJustPastTheRequestOnItsClock) {
    using namespace std::chrono;
    ManualClock clock;
    EventLoopWait wait(clock);
    // The window system goes on meanwhile: each of its turns moves the clock a millisecond.
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&clock] { clock.advance(milliseconds(1)); });
    turns.start(0);
    for (double ms : {0.0, 1.5, 20.0}) {
        const Clock::Duration start = clock.now();
        wait.waitMs(ms);
        EXPECT_EQ(clock.now() - start,
                  duration_cast<nanoseconds>(duration<double, std::milli>(ms)) + nanoseconds(1))
            << ms;
    }
    const Clock::Duration before = clock.now();
    wait.waitMs(-52);
    EXPECT_EQ(clock.now(), before);
}

// A wait on a manual clock while the window system goes on: each turn of the event loop moves
// the clock a millisecond.
class WaitUntilTest : public testing::Test {
protected:
    WaitUntilTest() {
        QObject::connect(&m_turns, &QTimer::timeout,
                         [this] { clock.advance(std::chrono::milliseconds(1)); });
        m_turns.start(0);
    }

    ManualClock clock;
    QObject owner;

private:
    QTimer m_turns;
};

// Whatever an event changes ends the wait on the spot, not at a later look: a reply, a window's
// news, a stop request.
TEST_F(WaitUntilTest, EndsWhenAnEventMakesItsConditionTrue) {
    using namespace std::chrono_literals;
    RunControl control;
    EventList events;
    LogDesktop desktop(events);
    control.beginRun(desktop);
    bool replied = false;
    struct Case {
        const char* name;
        std::function<void()> event;  // nothing: true before the wait
        std::function<bool()> done;
    };
    const Case cases[] = {
        {.name = "true from the start", .event = {}, .done = [] { return true; }},
        {.name = "a reply arrives",
         .event = [&replied] { replied = true; },
         .done = [&replied] { return replied; }},
        {.name = "a stop request",
         .event = [&control] { control.request(ControlRequest::Stop); },
         .done = [&control] { return control.stopRequested(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::Duration start = clock.now();
        const Clock::Duration at = c.event ? 300ms : 0ms;
        if (c.event)
            clock.callAfter(300ms, &owner, c.event);
        EXPECT_TRUE(waitUntil(c.done, 2s, clock));
        EXPECT_EQ(clock.now() - start, at);
    }
}

TEST_F(WaitUntilTest, ReturnsFalseExactlyAtItsLimitOnItsClock) {
    using namespace std::chrono_literals;
    for (const Clock::Duration limit : {Clock::Duration(500ms), Clock::Duration(1500us),
                                        Clock::Duration(1ns), Clock::Duration(0ns)}) {
        const Clock::Duration start = clock.now();
        EXPECT_FALSE(waitUntil([] { return false; }, limit, clock)) << limit.count();
        EXPECT_EQ(clock.now() - start, limit);
    }
}

// A runner without the toolkit has no event loop: the wait sleeps, looking at its condition
// between slices, and still keeps its limit exactly.
TEST(WaitUntil, WithoutAnEventLoopSleepsInSlices) {
    using namespace std::chrono_literals;
    ManualClock clock;
    bool seen = false;
    bool limited = true;
    Clock::Duration seenAt{};
    Clock::Duration limitedAt{};
    // A thread of the standard library has no event loop.
    std::thread([&] {
        seen = waitUntil([&clock] { return clock.now() >= 37ms; }, 1s, clock, {.every = 5ms});
        seenAt = clock.now();
        limited = waitUntil([] { return false; }, 123456us, clock);
        limitedAt = clock.now();
    }).join();
    EXPECT_TRUE(seen);
    EXPECT_EQ(seenAt, 40ms);
    EXPECT_FALSE(limited);
    EXPECT_EQ(limitedAt, 40ms + 123456us);
}

TEST(RecordingUser, SleepsJustPastTheRequestOnItsClock) {
    using namespace std::chrono;
    ManualClock clock;
    EventList events;
    RecordingUser user(events, RecordingUser::Waits::Sleep, clock);
    user.waitMs(100);
    EXPECT_EQ(clock.now(), milliseconds(100) + microseconds(1));
    user.waitMs(-1);
    EXPECT_EQ(clock.now(), milliseconds(100) + microseconds(1));
    EXPECT_TRUE(events.events().isEmpty());
}

// The log desktop lets go of what is still down, as the real one does, and says so.
TEST(LogDesktop, ReleasesWhatIsStillHeld) {
    EventList events;
    LogDesktop desktop(events);
    desktop.keyEvent(65, KeyAction::Press);
    desktop.keyEvent(66, KeyAction::Press);
    desktop.keyEvent(65, KeyAction::Release);
    desktop.mouseEvent(MouseFlag::LeftDown);
    desktop.mouseEvent(MouseFlag::LeftUp);
    desktop.mouseEvent(MouseFlag::RightDown);
    events.clear();
    desktop.releaseAll();
    EXPECT_EQ(events.events(), (QStringList{"mouse 16", "key-up 66"}));
    events.clear();
    desktop.releaseAll();
    EXPECT_TRUE(events.events().isEmpty());
}

// A real desktop that lacks one key and may close no window: what it was sent, in order.
class DesktopWithoutF24 final : public RealDesktop {
public:
    static constexpr quint8 kF24 = 0x87;
    void setCursorPos(qint32, qint32) override {}
    QPoint cursorPos() override { return {}; }
    WindowHandle foregroundWindow() override { return 7; }
    void setClipboardText(const QString&) override {}

    QStringList sent;

private:
    bool sendKey(quint8 virtualKey, bool down) override {
        if (virtualKey == kF24)
            return false;
        sent.append(QStringLiteral("key %1 %2").arg(int{virtualKey}).arg(down ? "down" : "up"));
        return true;
    }
    bool sendButton(MouseButton button, bool down) override {
        sent.append(QStringLiteral("button %1 %2")
                        .arg(button == MouseButton::Left ? "left" : "right", down ? "down" : "up"));
        return true;
    }
    void closeOtherWindow(WindowHandle) override { fallShort(QStringLiteral("not yours")); }
};

// Handed on to a real desktop, the log records what that desktop did: a key it lacks is neither
// recorded nor released, what it could not close is said once, and the end lets go of the rest
// on both.
TEST(LogDesktop, RecordsWhatTheDesktopItHandsOnToDid) {
    EventList events;
    DesktopWithoutF24 performer;
    LogDesktop desktop(events, &performer);
    desktop.keyEvent(DesktopWithoutF24::kF24, KeyAction::Press);
    EXPECT_FALSE(desktop.lastPressWentOut());
    desktop.keyEvent(65, KeyAction::Press);
    EXPECT_TRUE(desktop.lastPressWentOut());
    desktop.keyEvent(DesktopWithoutF24::kF24, KeyAction::Release);
    desktop.mouseEvent(MouseFlag::LeftDown);
    desktop.closeWindow(desktop.foregroundWindow());
    EXPECT_EQ(desktop.takeShortfall(), QStringLiteral("not yours"));
    EXPECT_EQ(desktop.takeShortfall(), std::nullopt);
    desktop.releaseAll();
    EXPECT_EQ(events.events(),
              (QStringList{"key-down 65", "mouse 2", "close-foreground", "mouse 4", "key-up 65"}));
    EXPECT_EQ(performer.sent,
              (QStringList{"key 65 down", "button left down", "button left up", "key 65 up"}));
}

}  // namespace
