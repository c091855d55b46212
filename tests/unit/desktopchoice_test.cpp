// Which desktop drives a session, and what a run does when none can.

#include "engine/taskrunner.h"
#include "language/linewriters.h"
#include "platform/choose.h"
#include "platform/log/logdesktop.h"
#include "platform/log/recordinguser.h"
#include "platform/unavailabledesktop.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

const QString kXcb = QStringLiteral("xcb");
const QString kWayland = QStringLiteral("wayland");
const QString kOffscreen = QStringLiteral("offscreen");
constexpr auto kOffered = WlrootsProtocols::Offered;
constexpr auto kMissing = WlrootsProtocols::Missing;
constexpr auto kPortal = PortalState::Available;
constexpr auto kNoPortal = PortalState::Missing;

TEST(DesktopChoice, EachSessionGetsTheBackendTheReadmeNames) {
    struct Case {
        const char* name;
        DesktopRequest request;
        SessionFacts facts;
        DesktopBackend expected;
    };
    const QStringList missing{QStringLiteral("zwlr_virtual_pointer_manager_v1"),
                              QStringLiteral("zwlr_data_control_manager_v1")};
    const Case cases[] = {
        {"X11 session", DesktopRequest::Auto, {kXcb, kMissing, {}, kNoPortal}, DesktopBackend::X11},
        {"X11 even with a portal",
         DesktopRequest::Auto,
         {kXcb, kMissing, {}, kPortal},
         DesktopBackend::X11},
        {"sway, Hyprland …",
         DesktopRequest::Auto,
         {kWayland, kOffered, {}, kNoPortal},
         DesktopBackend::Wlroots},
        {"wlroots before the portal",
         DesktopRequest::Auto,
         {kWayland, kOffered, {}, kPortal},
         DesktopBackend::Wlroots},
        {"GNOME, KDE",
         DesktopRequest::Auto,
         {kWayland, kMissing, missing, kPortal},
         DesktopBackend::Portal},
        {"Wayland with neither",
         DesktopRequest::Auto,
         {kWayland, kMissing, missing, kNoPortal},
         DesktopBackend::Unavailable},
        {"no window system",
         DesktopRequest::Auto,
         {kOffscreen, kMissing, {}, kPortal},
         DesktopBackend::Unavailable},
        {"no display at all",
         DesktopRequest::Auto,
         {{}, kMissing, {}, kNoPortal},
         DesktopBackend::Unavailable},
        {"log asked for",
         DesktopRequest::Log,
         {kXcb, kMissing, {}, kNoPortal},
         DesktopBackend::Log},
        {"x11 asked for on Wayland",
         DesktopRequest::X11,
         {kWayland, kOffered, {}, kPortal},
         DesktopBackend::Unavailable},
        {"wayland asked for, offered",
         DesktopRequest::Wayland,
         {kWayland, kOffered, {}, kPortal},
         DesktopBackend::Wlroots},
        {"wayland asked for, missing",
         DesktopRequest::Wayland,
         {kWayland, kMissing, missing, kPortal},
         DesktopBackend::Unavailable},
        {"wayland asked for on X11",
         DesktopRequest::Wayland,
         {kXcb, kOffered, {}, kNoPortal},
         DesktopBackend::Unavailable},
        {"portal asked for, present",
         DesktopRequest::Portal,
         {kWayland, kOffered, {}, kPortal},
         DesktopBackend::Portal},
        {"portal asked for, absent",
         DesktopRequest::Portal,
         {kWayland, kOffered, {}, kNoPortal},
         DesktopBackend::Unavailable},
    };
    for (const Case& c : cases) {
        const BackendChoice choice = chooseBackend(c.request, c.facts);
        EXPECT_EQ(choice.backend, c.expected) << c.name;
        // Never silent: a session nothing drives always says why.
        EXPECT_EQ(choice.reason.isEmpty(), c.expected != DesktopBackend::Unavailable) << c.name;
    }
}

TEST(DesktopChoice, TheReasonNamesWhatIsMissing) {
    const SessionFacts facts{kWayland,
                             kMissing,
                             {QStringLiteral("zwlr_virtual_pointer_manager_v1"),
                              QStringLiteral("zwp_virtual_keyboard_manager_v1")},
                             kNoPortal};
    const BackendChoice choice = chooseBackend(DesktopRequest::Auto, facts);
    EXPECT_TRUE(choice.reason.contains(u"zwlr_virtual_pointer_manager_v1"));
    EXPECT_TRUE(choice.reason.contains(u"zwp_virtual_keyboard_manager_v1"));
    EXPECT_TRUE(choice.reason.contains(u"ポータル"));
    EXPECT_TRUE(desktopLabel(choice).startsWith(u"デスクトップ: なし"));
    EXPECT_EQ(desktopLabel({.backend = DesktopBackend::Wlroots, .reason = {}}),
              QStringLiteral(u"デスクトップ: Wayland (wlroots)"));
}

TEST(DesktopChoice, ThePlatformIsTheOneQtWouldPick) {
    struct Case {
        const char* qpa;
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {"", "wayland", "wayland-0", ":0", "wayland"},  // Xwayland is there too: Wayland wins
        {"", "", "wayland-1", "", "wayland"},
        {"", "x11", "", ":0", "xcb"},
        {"", "tty", "", "", ""},
        {"xcb", "wayland", "wayland-0", ":0", "xcb"},
        {"wayland;xcb", "", "", ":0", "wayland"},
        {"offscreen:fontengine=freetype", "", "", "", "offscreen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platformForEnvironment(QString::fromUtf8(c.qpa), QString::fromUtf8(c.sessionType),
                                         QString::fromUtf8(c.waylandDisplay),
                                         QString::fromUtf8(c.display)),
                  QString::fromUtf8(c.expected))
            << c.qpa << " " << c.sessionType;
    }
    EXPECT_EQ(desktopRequestNamed(QStringLiteral("wayland")), DesktopRequest::Wayland);
    EXPECT_EQ(desktopRequestNamed(QStringLiteral("auto")), DesktopRequest::Auto);
    EXPECT_EQ(desktopRequestNamed(QStringLiteral("wlroots")), std::nullopt);
}

// A run on a desktop nothing drives stops at the first line that needs it, says why once, and
// sends nothing; lines that need no desktop run as everywhere.
TEST(DesktopUnavailable, EveryDesktopLineStopsTheRunThere) {
    const QString reason = QStringLiteral(u"この Wayland の画面は操作できません");
    const QString setUp[] = {write::Var(u"s"), write::MovString(u"s", u"clip"),
                             write::Psh(u"s", u"0")};
    const QString desktopLines[] = {
        write::Pos(u"1", u"2"), write::Clk(u"左ボタン"), write::Clk(u"右ボタン"),
        write::Och(u"A"),       write::Ost(u"AB"),       write::Osp(u"0x0D : Enter"),
        write::Dst(),           write::Cls(u"0"),
    };
    for (const QString& line : desktopLines) {
        EventList events;
        UnavailableDesktop unavailable(reason);
        LogDesktop desktop(events, &unavailable);
        RecordingUser user(events, RecordingUser::Waits::Instant);
        QStringList lines(std::begin(setUp), std::end(setUp));
        lines << line << write::Var(u"after");
        LineListSource tasks(lines);
        VariableTable vars;
        KeepStore keep;
        TaskRunner runner(tasks, vars, keep, desktop, user);
        EXPECT_EQ(runner.run(), RunOutcome::DesktopRefused) << line.toStdString();
        EXPECT_EQ(events.events(), QStringList{QStringLiteral("message: ") + reason})
            << line.toStdString();
        EXPECT_EQ(tasks.currentIndex(), 3) << line.toStdString();
        EXPECT_EQ(vars.find(VarKey(u"after")), nullptr) << line.toStdString();
    }
}

TEST(DesktopUnavailable, LinesThatSendNothingDoNotStop) {
    const QStringList lines{write::Clk(u"中ボタン"), write::Ost(u""), write::Cls(u"3"),
                            write::Wai(u"0"), write::Var(u"after")};
    EventList events;
    UnavailableDesktop unavailable(QStringLiteral("none"));
    LogDesktop desktop(events, &unavailable);
    RecordingUser user(events, RecordingUser::Waits::Instant);
    LineListSource tasks(lines);
    VariableTable vars;
    KeepStore keep;
    TaskRunner runner(tasks, vars, keep, desktop, user);
    EXPECT_EQ(runner.run(), RunOutcome::Finished);
    EXPECT_NE(vars.find(VarKey(u"after")), nullptr);
}

}  // namespace
