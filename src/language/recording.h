#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Recording: the rules that turn what the user did, as timestamped raw input events, into the
// task lines that replay it, and the list of what the task language cannot say. Pure: the capture
// of a desktop feeds it, and tests feed it tables.
namespace velmorin::recording {

enum class EventKind : quint8 { ButtonDown, ButtonUp, KeyDown, KeyUp, Motion };

enum class Button : quint8 { None, Left, Right, Middle, Wheel, Other };

struct RawEvent {
    EventKind kind = EventKind::Motion;
    qint64 timeMs = 0;  // on one monotonic clock for the whole recording
    QPoint position;    // the pointer, in screen pixels (buttons and motion)
    Button button = Button::None;
    int buttonNumber = 0;  // the desktop's own number, named in the report for Button::Other
    std::optional<quint8> virtualKey;  // the key's Windows virtual-key code, when it has one
    QString keyName;                   // the desktop's name of the key, for the report
};

// The replay of one key stroke or click: press, 50 ms, release, 50 ms.
inline constexpr int kStrokeMs = 100;
inline constexpr int kDefaultPauseThresholdMs = 100;
inline constexpr int kMaxOstCharacters = 128;
// A button released further than this from where it was pressed is a drag, not a click.
inline constexpr int kDragDistance = 5;
// The key that ends a recording, alone or with modifiers; it is never recorded.
inline constexpr quint8 kStopVirtualKey = 0x13;  // Pause

enum class Feed : quint8 { Continue, Stop };

struct Unexpressed {
    QString name;
    int count = 0;
};

class Recorder {
public:
    // Pauses above THRESHOLD milliseconds become Wai lines; 0 writes none.
    explicit Recorder(int pauseThresholdMs = kDefaultPauseThresholdMs);

    // Takes the next event, in time order. Stop when it was the stop key: the recording is over
    // and later events are ignored.
    Feed add(const RawEvent& event);

    // Ends the recording: what is still pending is written, held keys and buttons are dropped.
    void finish();

    const QStringList& lines() const { return m_lines; }
    // What could not be recorded, in the order first seen.
    const QList<Unexpressed>& unexpressed() const { return m_unexpressed; }
    // "記録できなかった操作: Ctrl+C ×2, ホイール ×5", or empty when everything was recorded.
    QString report() const;

private:
    enum Modifier : quint8 { Ctrl, Alt, Shift, Win, kModifierCount };
    struct HeldModifier {
        bool held = false;
        bool used = false;  // another key or a button went down while it was held
        qint64 pressedMs = 0;
    };
    struct HeldButton {
        bool held = false;
        bool moved = false;
        QPoint at;
        qint64 pressedMs = 0;
    };

    void key(const RawEvent& event);
    void modifierReleased(Modifier modifier, const RawEvent& event);
    void buttonPressed(const RawEvent& event);
    void buttonReleased(const RawEvent& event);
    void motion(const RawEvent& event);

    // A pause since the last recorded action that needs a Wai line, or nothing.
    std::optional<qint64> pauseBefore(qint64 timeMs) const;
    void action(qint64 timeMs, const QStringList& lines, int strokes);
    void character(qint64 timeMs, QChar character);
    void flushCharacters();
    void unexpressed(const QString& name);
    QString modifierPrefix();

    int m_pauseThresholdMs;
    bool m_stopped = false;
    std::array<HeldModifier, kModifierCount> m_modifiers{};
    std::array<HeldButton, 2> m_buttons{};  // left, right
    QString m_characters;                   // keys typed in a row, not yet written
    std::optional<qint64> m_lastActionMs;
    int m_lastActionReplayMs = 0;
    QStringList m_lines;
    QList<Unexpressed> m_unexpressed;
};

}  // namespace velmorin::recording
