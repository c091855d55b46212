// The key bindings' keys on a real X server (the display in DISPLAY, which x11_bindings.sh starts
// for it), pressed by xdotool while a window of the test's own has the focus: one call per press,
// whatever Num Lock is, none for another key or once the keys are let go of; a press during a
// call's own event loop (a run) calls again; a key another client holds is reported, by a grab and
// by `velmorin2 --bind`.

#include "platform/x11/bindingkeys.h"

#include "../unit/printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmorin;

namespace {

const char* g_launcher = nullptr;

void xdotool(const QStringList& arguments) {
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
        << arguments.join(u' ').toStdString();
}

// Handles events until CONDITION holds or 5 s have passed; whether it holds.
template <typename Condition>
bool waitFor(const Condition& condition) {
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Handles events for a moment, in which a press that was to call back would have.
void settle() {
    const QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

Binding binding(const char* key, const char* file) {
    return {.key = QString::fromLatin1(key), .file = QString::fromLatin1(file), .speed = 1};
}

TEST(BindingKeys, CallOncePerPressOfABoundKey) {
    BindingKeys keys;
    QStringList calls;
    keys.setOnPress([&](const Binding& b) { calls.append(b.file); });
    ASSERT_EQ(keys.grab({binding("ctrl+alt+1", "/one.vt2"), binding("super+F8", "/two.vt2")}),
              QStringList());

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+1")});
    ASSERT_TRUE(waitFor([&] { return calls.size() == 1; }));
    xdotool({QStringLiteral("key"), QStringLiteral("super+F8")});
    ASSERT_TRUE(waitFor([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("/one.vt2"), QStringLiteral("/two.vt2")}));

    // Num Lock on: the same key.
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock"), QStringLiteral("ctrl+alt+1"),
             QStringLiteral("Num_Lock")});
    ASSERT_TRUE(waitFor([&] { return calls.size() == 3; }));

    // Held for a second: one press, however long the key repeats.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+1")});
    QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("1")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+1")});
    // Another key, the same key without its modifiers: nothing.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+2"), QStringLiteral("1")});
    settle();
    EXPECT_EQ(calls.size(), 4);

    keys.release();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+1")});
    settle();
    EXPECT_EQ(calls.size(), 4);
}

// Until the key is let go of, X gives every key to the grab, a run's own too; until its
// modifiers are, they would turn a run's keys into chords. The call waits for both.
TEST(BindingKeys, CallOnceTheKeyAndItsModifiersAreLetGoOf) {
    BindingKeys keys;
    int calls = 0;
    keys.setOnPress([&](const Binding&) { ++calls; });
    ASSERT_EQ(keys.grab({binding("ctrl+alt+6", "/six.vt2")}), QStringList());

    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+6")});
    settle();
    EXPECT_EQ(calls, 0);
    xdotool({QStringLiteral("keyup"), QStringLiteral("6")});
    settle();
    EXPECT_EQ(calls, 0);
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));
}

// A run started from the call waits in the event loop: the next press reaches the program then,
// for it to refuse.
TEST(BindingKeys, APressDuringACallsOwnEventLoopCallsAgain) {
    BindingKeys keys;
    int calls = 0;
    bool secondDuringFirst = false;
    keys.setOnPress([&](const Binding&) {
        if (++calls > 1)
            return;
        // Waited for to its end, so its release has come to the grab before the grab ends.
        QProcess second;
        second.start(QStringLiteral("xdotool"),
                     {QStringLiteral("key"), QStringLiteral("super+F9")});
        secondDuringFirst =
            waitFor([&] { return calls == 2 && second.state() == QProcess::NotRunning; });
    });
    ASSERT_EQ(keys.grab({binding("super+F9", "/run.vt2")}), QStringList());
    xdotool({QStringLiteral("key"), QStringLiteral("super+F9")});
    ASSERT_TRUE(waitFor([&] { return calls >= 1; }));
    EXPECT_TRUE(waitFor([&] { return secondDuringFirst; }));
}

TEST(BindingKeys, SayWhichKeysAnotherProgramHolds) {
    BindingKeys other;
    ASSERT_EQ(other.grab({binding("ctrl+alt+3", "/other.vt2")}), QStringList());

    BindingKeys keys;
    EXPECT_EQ(keys.grab({binding("ctrl+alt+3", "/a.vt2"), binding("ctrl+alt+4", "/b.vt2")}),
              QStringList{QStringLiteral(u"キー 'ctrl+alt+3' はほかのプログラムが使っています")});
    EXPECT_EQ(BindingKeys::trial(*keynames::parse(u"ctrl+alt+3")),
              std::optional<QString>(
                  QStringLiteral(u"キー 'ctrl+alt+3' はほかのプログラムが使っています")));
    EXPECT_EQ(BindingKeys::trial(*keynames::parse(u"ctrl+alt+5")), std::nullopt);

    // The key that was taken still works; the other one was let go of whole.
    int calls = 0;
    keys.setOnPress([&](const Binding&) { ++calls; });
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+4")});
    EXPECT_TRUE(waitFor([&] { return calls == 1; }));

    // `velmorin2 --bind` of the held key is refused, and nothing is bound.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess bind;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    bind.setProcessEnvironment(environment);
    QFile task(home.filePath(QStringLiteral("task.vt2")));
    ASSERT_TRUE(task.open(QIODevice::WriteOnly));
    bind.start(QString::fromLocal8Bit(g_launcher),
               {QStringLiteral("--bind"), QStringLiteral("ctrl+alt+3"), task.fileName()});
    ASSERT_TRUE(bind.waitForFinished(30000));
    EXPECT_EQ(bind.exitCode(), 2);
    const QByteArray err = bind.readAllStandardError();
    EXPECT_TRUE(err.contains("キー 'ctrl+alt+3' はほかのプログラムが使っています"))
        << err.toStdString();
    bind.start(QString::fromLocal8Bit(g_launcher), {QStringLiteral("--bindings")});
    ASSERT_TRUE(bind.waitForFinished(30000));
    EXPECT_EQ(bind.readAllStandardOutput(), "");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LAUNCHER\n", argv[0]);
        return 2;
    }
    g_launcher = argv[1];
    return RUN_ALL_TESTS();
}
