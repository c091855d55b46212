// Which desktop drives a session, and what a run does when none can.

#include "engine/taskrunner.h"
#include "language/linewriters.h"
#include "platform/choose.h"
#include "platform/log/logdesktop.h"
#include "platform/log/logmachine.h"
#include "platform/log/recordinguser.h"
#include "platform/session/desktopsession.h"
#include "platform/unavailabledesktop.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;

namespace {

// Runs the backend chooser against FakeSession, whose probe callbacks log each question, so every
// table row checks both the backend chosen and the exact order of the probes that decided it. The
// same rows then go through openDesktop with a factory that records what it built. Log gets no
// desktop, Unavailable gets a desktop holding the whole reason, and a driven backend sends each
// window close to the own-window hook before its own closer. Later tests fix the reason, label and
// tooltip texts, platform detection from environment values, RealDesktop's held-input bookkeeping,
// and TaskRunner stopping at the first desktop line.
const QString kXcb = QStringLiteral("xcb");
const QString kWayland = QStringLiteral("wayland");
const QString kOffscreen = QStringLiteral("offscreen");
// The wlroots probe returns this list whenever a session lacks kWlroots; a non-empty list is what
// marks wlroots unusable, and these two names are what the tooltip test expects in the detail and
// never in the reason.
const QStringList kSomeMissing{QStringLiteral("zwlr_virtual_pointer_manager_v1"),
                               QStringLiteral("zwlr_data_control_manager_v1")};

// What a session offers, as the probes would find it.
enum Offer : unsigned {
    // Bit flags or-ed into Session::offers; kNothing is zero, so the KDE test can or it in when
    // data control is off without changing the mask.
    kNothing = 0,
    kXTest = 1u << 0,
    kWlroots = 1u << 1,  // every wlroots protocol the backend needs
    kPortal = 1u << 2,
    kDataControl = 1u << 3,  // the compositor lets a program own the clipboard
};
// Decides the display probe's answer; with Unreachable the expected probe log stops at display, so
// no capability is asked of a session that cannot be opened.
enum class Display : quint8 { Answers, Unreachable };

// One session as the fake probes report it; the platform string alone can settle the choice, since
// the offscreen and empty rows expect no probe at all even with every offer set.
struct Session {
    QString platform;  // Qt's platform name; empty for none
    Display display;
    unsigned offers;  // Offer bits
};

// A session's probes, counting the questions asked.
class FakeSession {
public:
    explicit FakeSession(Session session) : m_session(std::move(session)) {}

    // Builds probes whose callbacks each append a tag to asked before answering, so asked lists
    // the probes in the order chooseBackend actually calls them and leaves out any it skips. The
    // callbacks capture this, so the FakeSession must outlive the probes it hands out.
    SessionProbes probes() {
        const auto ask = [this](const char* name) { asked.append(QString::fromLatin1(name)); };
        const auto offers = [this](Offer offer) { return (m_session.offers & offer) != 0; };
        SessionProbes probes;
        probes.platform = m_session.platform;
        // A fixed name keeps reason texts predictable, as in the unreachable-compositor text that
        // quotes wayland-9; AnUnsetDisplayVariableIsNamed clears it to model an unset variable.
        probes.displayName = QStringLiteral("wayland-9");
        probes.displayReachable = [this, ask] {
            ask("display");
            return m_session.display == Display::Answers;
        };
        probes.xTestOffered = [ask, offers] {
            ask("xtest");
            return offers(kXTest);
        };
        probes.missingWlrootsProtocols = [ask, offers] {
            ask("wlroots");
            // An empty list means no protocol is missing; without kWlroots the two names in
            // kSomeMissing come back as absent.
            return offers(kWlroots) ? QStringList() : kSomeMissing;
        };
        probes.portalOnBus = [ask, offers] {
            ask("portal");
            return offers(kPortal);
        };
        probes.clipboardControlOffered = [ask, offers] {
            ask("clipboard");
            return offers(kDataControl);
        };
        return probes;
    }

    // Probe tags in call order, public so a test can join it and compare it after choosing.
    QStringList asked;

private:
    Session m_session;
};

constexpr auto kAuto = DesktopRequest::Auto;

// One row of kChoices; both the choice test and the openDesktop test walk the same rows, so a
// row's expectation covers the chooser and the builder alike.
struct ChoiceCase {
    const char* name;
    DesktopRequest request;
    Session session;
    DesktopBackend expected;
    const char* asked;  // the probes asked, in order
};

// Every session the README names, the backend each gets, and only the questions that decide it.
const ChoiceCase kChoices[] = {
    {.name = "X11 session",
     .request = kAuto,
     .session = {.platform = kXcb, .display = Display::Answers, .offers = kXTest},
     .expected = DesktopBackend::X11,
     .asked = "display xtest"},
    {.name = "X11 even with a portal",
     .request = kAuto,
     .session = {.platform = kXcb, .display = Display::Answers, .offers = kXTest | kPortal},
     .expected = DesktopBackend::X11,
     .asked = "display xtest"},
    {.name = "X that does not open",
     .request = kAuto,
     .session = {.platform = kXcb, .display = Display::Unreachable, .offers = kXTest},
     .expected = DesktopBackend::Unavailable,
     .asked = "display"},
    {.name = "X without XTest",
     .request = kAuto,
     .session = {.platform = kXcb, .display = Display::Answers, .offers = kNothing},
     .expected = DesktopBackend::Unavailable,
     .asked = "display xtest"},
    {.name = "sway, Hyprland …",
     .request = kAuto,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kWlroots},
     .expected = DesktopBackend::Wlroots,
     .asked = "display wlroots"},
    {.name = "wlroots before the portal",
     .request = kAuto,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kWlroots | kPortal},
     .expected = DesktopBackend::Wlroots,
     .asked = "display wlroots"},
    {.name = "GNOME, KDE",
     .request = kAuto,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kPortal},
     .expected = DesktopBackend::Portal,
     .asked = "display wlroots portal clipboard"},
    {.name = "Wayland with neither",
     .request = kAuto,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kNothing},
     .expected = DesktopBackend::Unavailable,
     .asked = "display wlroots portal"},
    {.name = "WAYLAND_DISPLAY naming no compositor",
     .request = kAuto,
     .session = {.platform = kWayland, .display = Display::Unreachable, .offers = kPortal},
     .expected = DesktopBackend::Unavailable,
     .asked = "display"},
    {.name = "no window system",
     .request = kAuto,
     .session = {.platform = kOffscreen,
                 .display = Display::Answers,
                 .offers = kXTest | kWlroots | kPortal},
     .expected = DesktopBackend::Unavailable,
     .asked = ""},
    {.name = "no display at all",
     .request = kAuto,
     .session = {.platform = {}, .display = Display::Unreachable, .offers = kNothing},
     .expected = DesktopBackend::Unavailable,
     .asked = ""},
    {.name = "log asked for",
     .request = DesktopRequest::Log,
     .session = {.platform = kXcb, .display = Display::Answers, .offers = kXTest},
     .expected = DesktopBackend::Log,
     .asked = ""},
    {.name = "x11 asked for on Wayland",
     .request = DesktopRequest::X11,
     .session = {.platform = kWayland,
                 .display = Display::Answers,
                 .offers = kXTest | kWlroots | kPortal},
     .expected = DesktopBackend::Unavailable,
     .asked = ""},
    {.name = "wayland asked for, offered",
     .request = DesktopRequest::Wayland,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kWlroots},
     .expected = DesktopBackend::Wlroots,
     .asked = "display wlroots"},
    {.name = "wayland asked for, missing",
     .request = DesktopRequest::Wayland,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kPortal},
     .expected = DesktopBackend::Unavailable,
     .asked = "display wlroots"},
    {.name = "wayland asked for, no compositor",
     .request = DesktopRequest::Wayland,
     .session = {.platform = kWayland, .display = Display::Unreachable, .offers = kWlroots},
     .expected = DesktopBackend::Unavailable,
     .asked = "display"},
    {.name = "wayland asked for on X11",
     .request = DesktopRequest::Wayland,
     .session = {.platform = kXcb, .display = Display::Answers, .offers = kXTest | kWlroots},
     .expected = DesktopBackend::Unavailable,
     .asked = ""},
    {.name = "portal asked for, present",
     .request = DesktopRequest::Portal,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kWlroots | kPortal},
     .expected = DesktopBackend::Portal,
     .asked = "portal clipboard"},
    {.name = "portal asked for, absent",
     .request = DesktopRequest::Portal,
     .session = {.platform = kWayland, .display = Display::Answers, .offers = kWlroots},
     .expected = DesktopBackend::Unavailable,
     .asked = "portal"},
};

// A fresh FakeSession per row keeps each asked log separate. The GNOME row, for example, expects
// display, wlroots, portal, clipboard: wlroots is tried first and found missing, then the portal
// answers, and the clipboard probe runs only once the portal has said yes, as the neither and
// absent rows show.
TEST(DesktopChoice, EachSessionGetsTheBackendTheReadmeNames) {
    for (const ChoiceCase& c : kChoices) {
        FakeSession session(c.session);
        const BackendChoice choice = chooseBackend(c.request, session.probes());
        EXPECT_EQ(choice.backend, c.expected) << c.name;
        // Capabilities follow from the expected backend alone, so an X11 row with a portal offered
        // still gets X11's capabilities and Unavailable rows get Unavailable's.
        EXPECT_EQ(choice.can, capabilitiesOf(c.expected)) << c.name;
        // Never silent: a session nothing drives always says why.
        EXPECT_EQ(choice.reason.isEmpty(), c.expected != DesktopBackend::Unavailable) << c.name;
        // An empty log joins to an empty string, matching rows decided before any probe, such as
        // offscreen, no platform, or an explicit log or x11-on-Wayland request.
        EXPECT_EQ(session.asked.join(u' '), QString::fromUtf8(c.asked)) << c.name;
    }
}

// A desktop is built only for what the rule chose, from what its probes opened; the program's
// own-window closer goes with it, and a session nothing drives gets a desktop that says why.
TEST(DesktopChoice, OpenDesktopBuildsWhatTheRuleChose) {
    for (const ChoiceCase& c : kChoices) {
        FakeSession fake(c.session);
        // A RealDesktop that does nothing except report foreground window 7 and log other into the
        // list closed points to; the factory sets closed right after creation, before the test
        // closes any window.
        struct Built : RealDesktop {
            QStringList* closed = nullptr;
            void setCursorPos(qint32, qint32) override {}
            QPoint cursorPos() override { return {}; }
            WindowHandle foregroundWindow() override { return 7; }
            void setClipboardText(const QString&) override {}
            bool sendKey(quint8, bool) override { return true; }
            bool sendButton(MouseButton, bool) override { return true; }
            void closeOtherWindow(WindowHandle) override {
                closed->append(QStringLiteral("other"));
            }
        };
        QList<DesktopBackend> built;
        QStringList closed;
        // The factory logs each backend it is asked for and returns a Built tied to this row's
        // closed list; rows expecting Log or Unavailable require that log to stay empty, so
        // openDesktop builds only what chooseBackend chose.
        SessionAccess access{fake.probes(), [&](DesktopBackend backend) {
                                 built.append(backend);
                                 auto desktop = std::make_unique<Built>();
                                 desktop->closed = &closed;
                                 return desktop;
                             }};
        DesktopHooks hooks;
        // The hook logs every window it is offered and claims only 7. It refuses 8, so the
        // expected list own 7, own 8, other shows the hook is asked first each time and
        // closeOtherWindow runs only after a refusal.
        hooks.ownWindowCloser = [&closed](WindowHandle window) {
            closed.append(QStringLiteral("own %1").arg(window));
            return window == 7;
        };
        // The row's expected backend must come out of openDesktop too, with the choice kept on the
        // session.
        DesktopSession session = openDesktop(c.request, access, hooks);
        EXPECT_EQ(session.choice.backend, c.expected) << c.name;
        // Log and Unavailable rows end here with continue; only driven backends reach the build
        // and close checks below.
        switch (c.expected) {
            case DesktopBackend::Log:
                // Log runs with no desktop object at all, not an unavailable one.
                EXPECT_EQ(session.desktop, nullptr) << c.name;
                EXPECT_TRUE(built.isEmpty()) << c.name;
                continue;
            case DesktopBackend::Unavailable:
                EXPECT_TRUE(built.isEmpty()) << c.name;
                ASSERT_NE(session.desktop, nullptr) << c.name;
                // The undriven desktop carries wholeReason, which the tooltip test shows is the
                // short reason followed by the detail.
                EXPECT_EQ(session.desktop->unavailableReason(), wholeReason(session.choice))
                    << c.name;
                continue;
            default:
                break;
        }
        // Exactly one build, for the chosen backend, with no retry or second choice.
        EXPECT_EQ(built, QList<DesktopBackend>{c.expected}) << c.name;
        ASSERT_NE(session.desktop, nullptr) << c.name;
        // A built desktop reports no unavailable reason.
        EXPECT_EQ(session.desktop->unavailableReason(), std::nullopt) << c.name;
        // Window 7 is the one the hook accepts and 8 the one it refuses.
        session.desktop->closeWindow(7);
        session.desktop->closeWindow(8);
        EXPECT_EQ(closed, (QStringList{QStringLiteral("own 7"), QStringLiteral("own 8"),
                                       QStringLiteral("other")}))
            << c.name;
    }
}

// Input through the portal, the clipboard through the compositor where it offers data control
// (KDE): Cls then leaves text other programs can paste.
TEST(DesktopChoice, ThePortalOwnsTheClipboardWhereTheCompositorLetsIt) {
    // A KDE-like Wayland session offering the portal, run with and without data control; the
    // backend is Portal both times and only the clipboard capability and the tooltip differ.
    for (const bool offered : {false, true}) {
        FakeSession kde({.platform = kWayland,
                         .display = Display::Answers,
                         .offers = kPortal | (offered ? kDataControl : kNothing)});
        const BackendChoice choice = chooseBackend(kAuto, kde.probes());
        EXPECT_EQ(choice.backend, DesktopBackend::Portal);
        EXPECT_EQ(choice.can.ownsClipboard, offered);
        // The tooltip mentions the clipboard only when the compositor withholds data control, that
        // is, exactly when ownsClipboard is false.
        EXPECT_EQ(desktopTooltip(choice).contains(u"クリップボード"), !offered);
    }
}

TEST(DesktopChoice, ABackendThatCannotBeBuiltLeavesTheSessionUndriven) {
    FakeSession fake({.platform = kWayland, .display = Display::Answers, .offers = kWlroots});
    // Every build returns nullptr while the session offers wlroots and would be driven, so this
    // shows openDesktop turning a failed build into Unavailable, still with a desktop holding the
    // whole reason, and with default hooks.
    const SessionAccess access{fake.probes(), [](DesktopBackend) { return nullptr; }};
    const DesktopSession session = openDesktop(DesktopRequest::Auto, access, {});
    EXPECT_EQ(session.choice.backend, DesktopBackend::Unavailable);
    ASSERT_NE(session.desktop, nullptr);
    EXPECT_EQ(session.desktop->unavailableReason(), wholeReason(session.choice));
}

// The reason says in plain words what is wrong; the names of protocols and services come after,
// in the tooltip, which holds the whole of it.
TEST(DesktopChoice, TheReasonIsPlainAndTheTooltipWhole) {
    // Wayland with nothing offered: both wlroots protocols and the portal's bus name are missing,
    // and they must be named in the detail only.
    FakeSession neither({.platform = kWayland, .display = Display::Answers, .offers = kNothing});
    const BackendChoice choice = chooseBackend(DesktopRequest::Auto, neither.probes());
    EXPECT_FALSE(choice.reason.contains(u"zwlr_"));
    EXPECT_TRUE(choice.detail.contains(u"zwlr_virtual_pointer_manager_v1"));
    EXPECT_TRUE(choice.detail.contains(u"zwlr_data_control_manager_v1"));
    EXPECT_TRUE(choice.detail.contains(u"org.freedesktop.portal.Desktop"));
    // The label for an undriven session is a fixed prefix with the reason opening in full-width
    // parentheses.
    EXPECT_TRUE(
        desktopLabel(choice).startsWith(QStringLiteral(u"デスクトップ: なし（") + choice.reason));
    EXPECT_TRUE(wholeReason(choice).startsWith(choice.reason));
    EXPECT_TRUE(wholeReason(choice).endsWith(choice.detail));
    const QString tooltip = desktopTooltip(choice);
    EXPECT_TRUE(tooltip.startsWith(choice.reason));
    EXPECT_TRUE(tooltip.contains(choice.detail));

    // A compositor that cannot be reached is said to be so, not to lack protocols.
    FakeSession gone({.platform = kWayland, .display = Display::Unreachable, .offers = kNothing});
    // The display is unreachable, so probing stops there and the reason names the compositor by
    // FakeSession's fixed display name, wayland-9.
    const BackendChoice unreachable = chooseBackend(DesktopRequest::Auto, gone.probes());
    EXPECT_EQ(unreachable.reason,
              QStringLiteral(u"Wayland の合成器（wayland-9）に接続できないため操作できません"));
    // The tooltip must not speak of wl_seat for a compositor that was never reached.
    EXPECT_FALSE(desktopTooltip(unreachable).contains(u"wl_seat"));

    // A backend that works says what it cannot do.
    FakeSession sway({.platform = kWayland, .display = Display::Answers, .offers = kWlroots});
    // With wlroots present the label names the backend, and the tooltip still mentions the stop
    // key.
    const BackendChoice wlroots = chooseBackend(DesktopRequest::Auto, sway.probes());
    EXPECT_EQ(desktopLabel(wlroots), QStringLiteral(u"デスクトップ: Wayland (wlroots)"));
    EXPECT_TRUE(desktopTooltip(wlroots).contains(u"停止キー"));
}

// A display variable that is not set is named as missing, not shown as an empty name or as
// the default the connection tried.
TEST(DesktopChoice, AnUnsetDisplayVariableIsNamed) {
    struct Case {
        const char* name;
        DesktopRequest request;
        QString platform;
        QString variable;
    };
    // Each row pairs a request and a platform with the variable its connection reads: DISPLAY for
    // X, WAYLAND_DISPLAY for Wayland, under both explicit and automatic requests.
    const Case cases[] = {
        {.name = "x11",
         .request = DesktopRequest::X11,
         .platform = kXcb,
         .variable = QStringLiteral("DISPLAY")},
        {.name = "auto on X",
         .request = kAuto,
         .platform = kXcb,
         .variable = QStringLiteral("DISPLAY")},
        {.name = "wayland",
         .request = DesktopRequest::Wayland,
         .platform = kWayland,
         .variable = QStringLiteral("WAYLAND_DISPLAY")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSession gone(
            {.platform = c.platform, .display = Display::Unreachable, .offers = kNothing});
        SessionProbes probes = gone.probes();
        // Clearing displayName models the unset variable; the whole reason must then name the
        // variable as not set, with no empty full-width parentheses and no NAME=value form.
        probes.displayName.clear();
        const QString whole = wholeReason(chooseBackend(c.request, probes));
        EXPECT_TRUE(whole.contains(QStringLiteral(u"環境変数 ") + c.variable +
                                   QStringLiteral(u" が設定されて")))
            << whole.toStdString();
        EXPECT_FALSE(whole.contains(u"（）")) << whole.toStdString();
        EXPECT_FALSE(whole.contains(u"=")) << whole.toStdString();
    }
}

// Where no key can be grabbed for the whole desktop, the tooltip says what stands in for it.
TEST(DesktopChoice, TheTooltipNamesTheStopCommandWhereNoStopKeyIsGrabbed) {
    // The note that a --stop command must be bound, expected where the backend cannot grab a
    // desktop-wide key.
    const QString remedy = QStringLiteral(u"「velmorin2 --stop」を割り当てて");
    for (const DesktopBackend backend : {DesktopBackend::Wlroots, DesktopBackend::Portal}) {
        // Choices are built directly with an empty reason and detail, so only the backend and its
        // capabilities can bring the note into the tooltip.
        const BackendChoice choice{
            .backend = backend, .can = capabilitiesOf(backend), .reason = {}, .detail = {}};
        EXPECT_TRUE(desktopTooltip(choice).contains(remedy)) << int(backend);
    }
    const BackendChoice x11{.backend = DesktopBackend::X11,
                            .can = capabilitiesOf(DesktopBackend::X11),
                            .reason = {},
                            .detail = {}};
    EXPECT_FALSE(desktopTooltip(x11).contains(remedy));
}

TEST(DesktopChoice, ThePlatformIsTheOneQtWouldPick) {
    // What Qt and the session are given; an empty text is unset.
    struct Case {
        const char* qpa;
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        const char* expected;
    };
    // The rows pin this precedence: a set qpa value wins over everything, and only its part before
    // a semicolon or colon counts. Otherwise a set WAYLAND_DISPLAY wins over DISPLAY, DISPLAY
    // alone with an x11 session gives xcb, and a tty with nothing set gives an empty platform.
    const Case cases[] = {
        // Xwayland is there too: Wayland wins.
        {.qpa = "",
         .sessionType = "wayland",
         .waylandDisplay = "wayland-0",
         .display = ":0",
         .expected = "wayland"},
        {.qpa = "",
         .sessionType = "",
         .waylandDisplay = "wayland-1",
         .display = "",
         .expected = "wayland"},
        {.qpa = "", .sessionType = "x11", .waylandDisplay = "", .display = ":0", .expected = "xcb"},
        {.qpa = "", .sessionType = "tty", .waylandDisplay = "", .display = "", .expected = ""},
        {.qpa = "xcb",
         .sessionType = "wayland",
         .waylandDisplay = "wayland-0",
         .display = ":0",
         .expected = "xcb"},
        {.qpa = "wayland;xcb",
         .sessionType = "",
         .waylandDisplay = "",
         .display = ":0",
         .expected = "wayland"},
        {.qpa = "offscreen:fontengine=freetype",
         .sessionType = "",
         .waylandDisplay = "",
         .display = "",
         .expected = "offscreen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platformForEnvironment(QString::fromUtf8(c.qpa), QString::fromUtf8(c.sessionType),
                                         QString::fromUtf8(c.waylandDisplay),
                                         QString::fromUtf8(c.display)),
                  QString::fromUtf8(c.expected))
            << c.qpa << " " << c.sessionType;
    }
    // Request names parse to DesktopRequest values; wlroots names a backend, not a request, so it
    // gives nullopt.
    EXPECT_EQ(desktopRequestNamed(QStringLiteral("wayland")), DesktopRequest::Wayland);
    EXPECT_EQ(desktopRequestNamed(QStringLiteral("auto")), DesktopRequest::Auto);
    EXPECT_EQ(desktopRequestNamed(QStringLiteral("wlroots")), std::nullopt);
}

// The real desktops share one account of what is held: every press the window system sees is
// matched by one release, a run's end lets go of the rest, buttons first.
TEST(RealDesktop, EachPressIsMatchedByOneRelease) {
    // Logs every key and button the window system would see; key 0xFF reports failure, so a failed
    // press must leave nothing held and nothing to release later.
    struct Sending : RealDesktop {
        QStringList sent;
        void setCursorPos(qint32, qint32) override {}
        QPoint cursorPos() override { return {}; }
        WindowHandle foregroundWindow() override { return 0; }
        void setClipboardText(const QString&) override {}
        bool sendKey(quint8 key, bool down) override {
            if (key == 0xFF)
                return false;  // no key for the code
            sent.append(QStringLiteral("key %1 %2").arg(key).arg(down ? u"down" : u"up"));
            return true;
        }
        bool sendButton(MouseButton button, bool down) override {
            sent.append(QStringLiteral("button %1 %2")
                            .arg(button == MouseButton::Left ? u"left" : u"right")
                            .arg(down ? u"down" : u"up"));
            return true;
        }
        // Logs the end of each releaseAll, so the two done entries show it runs even when nothing
        // is left to release.
        void afterReleaseAll() override { sent.append(QStringLiteral("done")); }
        void closeOtherWindow(WindowHandle) override {}
    } desktop;
    // Trace: A goes down once, the repeated press and the release of never-pressed B send nothing,
    // 0xFF fails and is not held, and C goes down and up. Right then left go down, the second left
    // press is dropped, right goes up once and its second release is dropped. releaseAll then lets
    // go of left before A.
    desktop.keyEvent('A', KeyAction::Press);
    desktop.keyEvent('A', KeyAction::Press);
    desktop.keyEvent('B', KeyAction::Release);
    desktop.keyEvent(0xFF, KeyAction::Press);
    desktop.keyEvent('C', KeyAction::Press);
    desktop.keyEvent('C', KeyAction::Release);
    desktop.mouseEvent(MouseFlag::RightDown);
    desktop.mouseEvent(MouseFlag::LeftDown);
    desktop.mouseEvent(MouseFlag::LeftDown);
    desktop.mouseEvent(MouseFlag::RightUp);
    desktop.mouseEvent(MouseFlag::RightUp);
    desktop.releaseAll();
    desktop.releaseAll();
    EXPECT_EQ(desktop.sent,
              (QStringList{QStringLiteral("key 65 down"), QStringLiteral("key 67 down"),
                           QStringLiteral("key 67 up"), QStringLiteral("button right down"),
                           QStringLiteral("button left down"), QStringLiteral("button right up"),
                           QStringLiteral("button left up"), QStringLiteral("key 65 up"),
                           QStringLiteral("done"), QStringLiteral("done")}));
}

// A run on a desktop nothing drives stops at the first line that needs it, says why once, and
// sends nothing; lines that need no desktop run as everywhere.
TEST(DesktopUnavailable, EveryDesktopLineStopsTheRunThere) {
    const QString reason = QStringLiteral(u"この Wayland の画面は操作できません");
    // Three lines that need no desktop, so the desktop line under test is always at index 3 and
    // the Var after it must never run.
    const QString setUp[] = {write::Var(u"s"), write::MovString(u"s", u"clip"),
                             write::Psh(u"s", u"0")};
    const QString desktopLines[] = {
        write::Pos(u"1", u"2"), write::Clk(u"左ボタン"), write::Clk(u"右ボタン"),
        write::Och(u"A"),       write::Ost(u"AB"),       write::Osp(u"0x0D : Enter"),
        write::Dst(),           write::Cls(u"0"),
    };
    // Each line gets a fresh runner whose desktop, machine and user all log into one EventList, so
    // a single message event shows the reason was given once and nothing was sent.
    for (const QString& line : desktopLines) {
        EventList events;
        UnavailableDesktop unavailable(reason);
        // LogDesktop is handed the UnavailableDesktop, whose reason is the message expected below.
        LogDesktop desktop(events, &unavailable);
        LogMachine machine(events);
        RecordingUser user(events, RecordingUser::Waits::Instant);
        QStringList lines(std::begin(setUp), std::end(setUp));
        lines << line << write::Var(u"after");
        LineListSource tasks(lines);
        VariableTable vars;
        KeepStore keep;
        TaskRunner runner(tasks, vars, keep, desktop, machine, user);
        // The run must end as DesktopRefused, not as Finished.
        EXPECT_EQ(runner.run(), RunOutcome::DesktopRefused) << line.toStdString();
        EXPECT_EQ(events.events(), QStringList{QStringLiteral("message: ") + reason})
            << line.toStdString();
        // The source stays on the desktop line itself rather than moving past it.
        EXPECT_EQ(tasks.currentIndex(), 3) << line.toStdString();
        EXPECT_EQ(vars.find(VarKey(u"after")), nullptr) << line.toStdString();
    }
}

// The middle button, an empty Ost and Cls 3 differ from desktop lines that do stop in the test
// above only in their arguments, and Wai 0 needs no desktop. A Finished run that has defined after
// shows none of them refused.
TEST(DesktopUnavailable, LinesThatSendNothingDoNotStop) {
    const QStringList lines{write::Clk(u"中ボタン"), write::Ost(u""), write::Cls(u"3"),
                            write::Wai(u"0"), write::Var(u"after")};
    EventList events;
    UnavailableDesktop unavailable(QStringLiteral("none"));
    LogDesktop desktop(events, &unavailable);
    LogMachine machine(events);
    RecordingUser user(events, RecordingUser::Waits::Instant);
    LineListSource tasks(lines);
    VariableTable vars;
    KeepStore keep;
    TaskRunner runner(tasks, vars, keep, desktop, machine, user);
    EXPECT_EQ(runner.run(), RunOutcome::Finished);
    EXPECT_NE(vars.find(VarKey(u"after")), nullptr);
}

}  // namespace
