// The recording rules: what the user did, as raw events, against the lines that replay it and
// the report of what the task language cannot say.

#include "language/recording.h"
#include "language/linewriters.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace velmorin;
using namespace velmorin::recording;

namespace {

// Builds an event that carries only its kind and time in milliseconds; every other field is left
// as a default-constructed RawEvent has it, and the helpers below fill in what their kind needs.
RawEvent event(EventKind kind, qint64 t) {
    RawEvent e;
    e.kind = kind;
    e.timeMs = t;
    return e;
}
// Adds position, button and button number on top of event(), so press, release and motion share
// one way of being built.
RawEvent button(EventKind kind, qint64 t, int x, int y, Button b, int number) {
    RawEvent e = event(kind, t);
    e.position = {x, y};
    e.button = b;
    e.buttonNumber = number;
    return e;
}
RawEvent press(qint64 t, int x, int y, Button b = Button::Left, int number = 1) {
    return button(EventKind::ButtonDown, t, x, y, b, number);
}
RawEvent release(qint64 t, int x, int y, Button b = Button::Left, int number = 1) {
    return button(EventKind::ButtonUp, t, x, y, b, number);
}
// Motion has no button: it gets a value-initialised Button and number 0, and only its position
// matters.
RawEvent moveTo(qint64 t, int x, int y) {
    return button(EventKind::Motion, t, x, y, {}, 0);
}
// The virtual key is optional so a row can feed a key known only by name, as the ISO_Level3_Shift
// row does with std::nullopt.
RawEvent key(EventKind kind, qint64 t, std::optional<quint8> vk, const char* name) {
    RawEvent e = event(kind, t);
    e.virtualKey = vk;
    e.keyName = QString::fromUtf8(name);
    return e;
}
RawEvent keyDown(qint64 t, std::optional<quint8> vk, const char* name = "") {
    return key(EventKind::KeyDown, t, vk, name);
}
RawEvent keyUp(qint64 t, std::optional<quint8> vk, const char* name = "") {
    return key(EventKind::KeyUp, t, vk, name);
}
// A key typed at T: pressed, released 30 ms later.
QList<RawEvent> type(qint64 t, quint8 vk) {
    return {keyDown(t, vk), keyUp(t + 30, vk)};
}
// Press and release at the same point 40 ms apart, well inside the drag distance, so the recorder
// sees a plain click.
QList<RawEvent> click(qint64 t, int x, int y, Button b = Button::Left) {
    return {press(t, x, y, b), release(t + 40, x, y, b)};
}
// Each character's code is used as its virtual key, which is why the rows pass only capital
// letters and digits. Key i is pressed at t + i·every: "AB" at 0 with every 150 gives presses at 0
// and 150 and releases at 30 and 180.
QList<RawEvent> typeText(qint64 t, const char* text, int every) {
    QList<RawEvent> events;
    for (int i = 0; text[i]; ++i)
        events << type(t + qint64(i) * every, quint8(text[i]));
    return events;
}

// Expected lines go through the same write:: functions as the checked output, so a row states
// which line and values it wants, not how that line is spelled.
QString wai(int ms) {
    return write::Wai(QString::number(ms));
}
QString pos(int x, int y) {
    return write::Pos(QString::number(x), QString::number(y));
}
// The Clk lines for the two buttons a click can write, built once for all rows.
const QString kLeft = write::Clk(u"左ボタン");
const QString kRight = write::Clk(u"右ボタン");

// One row: events in, expected lines and report out. thresholdMs keeps the default unless a row
// gives a fifth value, as the 0 and 250 rows do.
struct Case {
    const char* behaviour;
    QList<RawEvent> events;
    QStringList lines;
    QString report;
    int thresholdMs = kDefaultPauseThresholdMs;
};

TEST(Recording, EventSequencesBecomeTheirLinesAndTheRestIsReported) {
    // The report's prefix. Rows that expect nothing unsupported give an empty report, with no
    // prefix at all.
    const QString r = QStringLiteral("記録できなかった操作: ");
    // Each expected Wai is the time between the starts of two actions less 100 ms: clicks pressed
    // at 0 and 500 give wai(400), a key at 0 then a click at 1000 give wai(900), and keys at 0 and
    // 400 give wai(300).
    const Case cases[] = {
        {"a left and a right click: Pos at the press, then Clk; the gap less the click's 100 ms",
         click(0, 100, 200) + click(500, 7, 8, Button::Right),
         {pos(100, 200), kLeft, wai(400), pos(7, 8), kRight},
         {}},
        {"the press position counts, a release within the drag distance is still a click",
         {press(0, 50, 60), moveTo(10, 52, 61), release(40, 53, 62)},
         {pos(50, 60), kLeft},
         {}},
        {"letters and digits typed in a row become one Ost",
         typeText(0, "AB12", 150),
         {write::Ost(u"AB12")},
         {}},
        {"a single key is an Och",
         type(0, 'Q') + click(1000, 1, 2),
         {write::Och(u"Q"), wai(900), pos(1, 2), kLeft},
         {}},
        {"a pause above the threshold splits the run and is kept as a Wai",
         typeText(0, "AB", 150) + typeText(1000, "CD", 150),
         {write::Ost(u"AB"), wai(750), write::Ost(u"CD")},
         {}},
        {"a pause at the threshold is not written",
         type(0, 'A') + type(200, 'B') + click(400, 3, 4),
         {write::Ost(u"AB"), pos(3, 4), kLeft},
         {}},
        {"threshold 0 records no pause and joins every run",
         typeText(0, "AB", 2000) + click(9000, 3, 4),
         {write::Ost(u"AB"), pos(3, 4), kLeft},
         {},
         0},
        {"a settable threshold",
         type(0, 'A') + type(400, 'B'),
         {write::Och(u"A"), wai(300), write::Och(u"B")},
         {},
         250},
        {"more than 128 keys in a row start a new Ost",
         typeText(0,
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF"
                  "GHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                  100),
         {write::Ost(
              u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF"
              "GHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRST"),
          write::Ost(u"UVWXYZ0123456789")},
         {}},
        {"special keys become Osp with the list's exact entry, and end a run",
         type(0, 'A') + type(100, 0x0D) + type(200, 0xF4) + type(300, 0x7C) + type(400, 0x70),
         {write::Och(u"A"), write::Osp(u"0x0D : Enter"), write::Osp(u"0xF4 : 半角切替"),
          write::Osp(u"0x7C : 全角切替"), write::Osp(u"0x70 : F1")},
         {}},
        {"Alt and the Windows key pressed alone are special keys too",
         type(0, 0xA4) + type(500, 0x5B),
         {write::Osp(u"0x12 : Alt"), wai(400), write::Osp(u"0x5B : Windowsｷｰ")},
         {}},
        {"keys held with Ctrl, Alt or Shift are counted, not written, and end a run",
         type(0, 'A') +
             QList<RawEvent>{keyDown(100, 0xA2), keyDown(150, 'C'), keyUp(160, 'C'),
                             keyDown(200, 'C'), keyUp(210, 'C'), keyUp(300, 0xA2),
                             keyDown(400, 0xA0), keyDown(420, 'A'), keyUp(430, 'A'),
                             keyUp(440, 0xA0)} +
             type(500, 'B'),
         {write::Och(u"A"), wai(400), write::Och(u"B")},
         r + "Ctrl+C ×2, Shift+A ×1"},
        {"the middle button, the wheel, other buttons and drags are counted",
         QList<RawEvent>{press(0, 1, 1, Button::Middle, 2), release(10, 1, 1, Button::Middle, 2),
                         press(20, 1, 1, Button::Wheel, 5), release(20, 1, 1, Button::Wheel, 5),
                         press(30, 1, 1, Button::Wheel, 4), release(30, 1, 1, Button::Wheel, 4),
                         press(40, 1, 1, Button::Other, 8), release(50, 1, 1, Button::Other, 8),
                         press(100, 10, 10), moveTo(150, 200, 200), moveTo(160, 10, 10),
                         release(200, 10, 10)},
         {},
         r + "中ボタン ×1, ホイール ×2, ボタン8 ×1, ドラッグ ×1"},
        {"a click with a modifier, lone Shift and Ctrl, and keys outside the lists",
         QList<RawEvent>{keyDown(0, 0x11), press(10, 5, 5), release(20, 5, 5), keyUp(30, 0x11)} +
             type(40, 0x10) + type(60, 0x11) + QList<RawEvent>{keyDown(80, 0xBA, "semicolon")} +
             QList<RawEvent>{keyDown(100, std::nullopt, "ISO_Level3_Shift")},
         {},
         r + "Ctrl+左クリック ×1, Shift ×1, Ctrl ×1, semicolon ×1, ISO_Level3_Shift ×1"},
        {"an action that cannot be written ends a run of keys",
         type(0, 'A') + QList<RawEvent>{press(50, 1, 1, Button::Wheel, 4)} + type(100, 'B'),
         {write::Och(u"A"), write::Och(u"B")},
         r + "ホイール ×1"},
        {"a button still held when the recording ends is dropped",
         type(0, 'A') + QList<RawEvent>{press(50, 1, 1)},
         {write::Och(u"A")},
         {}},
    };
    // Every row runs on a new Recorder, so no open run of keys or held modifier carries over
    // between rows.
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the row's behaviour text.
        SCOPED_TRACE(c.behaviour);
        Recorder recorder(c.thresholdMs);
        // No row holds the Pause key, so every single event must be taken with Continue.
        for (const RawEvent& event : c.events)
            EXPECT_EQ(recorder.add(event), Feed::Continue);
        // Lines and report are read only after finish(). The last row checks that a press with no
        // release by then leaves no line.
        recorder.finish();
        EXPECT_EQ(recorder.lines(), c.lines);
        EXPECT_EQ(recorder.report(), c.report);
    }
}

TEST(Recording, ThePauseKeyStopsAndIsNeverRecordedNorAreItsModifiers) {
    // Pause alone, and Pause while Ctrl (0xA2) and Alt (0xA4) are still held: in neither ending
    // may the held keys show up anywhere.
    const QList<QList<RawEvent>> endings = {
        {keyDown(500, 0x13, "Pause")},
        {keyDown(400, 0xA2), keyDown(420, 0xA4), keyDown(500, 0x13, "Pause")},
    };
    for (const QList<RawEvent>& ending : endings) {
        Recorder recorder;
        for (const RawEvent& event : type(0, 'A') + type(100, 'B'))
            recorder.add(event);
        // Starts at Continue so that an ending which never stops the recorder fails the check
        // below.
        Feed last = Feed::Continue;
        // Only the result for the last event of the ending is kept; the modifier presses before it
        // are not checked one by one.
        for (const RawEvent& event : ending)
            last = recorder.add(event);
        EXPECT_EQ(last, Feed::Stop);
        // Once stopped, the recorder keeps answering Stop, here for the Pause key's release and
        // Ctrl's release.
        EXPECT_EQ(recorder.add(keyUp(600, 0x13)), Feed::Stop);
        EXPECT_EQ(recorder.add(keyUp(610, 0xA2)), Feed::Stop);
        recorder.finish();
        // Only the typed A and B remain as one Ost, and the report stays empty, so neither the
        // Pause key nor the modifiers held with it were counted.
        EXPECT_EQ(recorder.lines(), QStringList{write::Ost(u"AB")});
        EXPECT_EQ(recorder.report(), QString());
    }
}

}  // namespace
