#pragma once

#include "language/recording.h"
#include "platform/inputcapture.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QAction;
class QTimer;

namespace velmorin {

class MainWindow;
class MessageBoxes;

// The 実行 menu's recording: 記録開始 counts down in the status bar, then records what the user
// does on the desktop until the stop key or 記録終了; the lines go to the end of the task list
// as a dialog's OK puts them there, and what could not be recorded is told in a message box.
// The window shows its entries.
class RecordingControl final : public QObject {
    Q_OBJECT

public:
    enum class State : quint8 { Idle, CountingDown, Recording };
    // Whether the program's own windows have the pointer at a position or the keyboard: what
    // happens there is the user working the program, not the work to record.
    struct OwnWindows {
        std::function<bool(QPoint)> atPosition;
        std::function<bool()> haveFocus;
    };

    // CAPTURE is null where the session cannot be recorded; UNAVAILABLE then says why.
    RecordingControl(MainWindow& window, MessageBoxes& boxes, InputCapture* capture,
                     const QString& unavailable);
    ~RecordingControl() override;

    // 記録開始, 記録終了 and the pause threshold, in the menu's order.
    QList<QAction*> actions() const { return {m_start, m_stop, m_threshold}; }
    State state() const { return m_state; }
    void setCountdownSeconds(int seconds) { m_countdownSeconds = seconds; }
    void setPauseThresholdMs(int ms);
    int pauseThresholdMs() const { return m_pauseThresholdMs; }
    void setOwnWindows(OwnWindows own) { m_own = std::move(own); }

public Q_SLOTS:
    void startRecording();
    void stopRecording();
    void askPauseThreshold();

private:
    void countdownTick();
    void take(const recording::RawEvent& event);
    void captureEnded(InputCapture::End end);
    void finish(const QString& note);
    bool ours(const recording::RawEvent& event) const;
    void updateActions();
    void showStatus(const QString& text);

    MainWindow& m_window;
    MessageBoxes& m_boxes;
    InputCapture* m_capture;
    State m_state = State::Idle;
    bool m_runGoing = false;
    int m_countdownSeconds = 3;
    int m_countdownLeft = 0;
    int m_pauseThresholdMs = recording::kDefaultPauseThresholdMs;
    std::unique_ptr<recording::Recorder> m_recorder;
    OwnWindows m_own;
    QTimer* m_countdown = nullptr;
    QAction* m_start = nullptr;
    QAction* m_stop = nullptr;
    QAction* m_threshold = nullptr;
};

}  // namespace velmorin
