#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmorin {

// The program's message boxes, questions and beep: caption "Velmorin２", no icon, the text
// shown as it stands (a path or a task line's text is no markup). Behind an
// interface so the window code can be driven by tests that answer for the user. Every beep the
// windows sound goes through here, so tests count them in one place.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // OK only; returns when the user closed the box.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // OK and Cancel, Cancel the default (Esc answers Cancel); true for OK.
    virtual bool question(QWidget* parent, const QString& text) = 0;

    enum class SaveChoice { Save, Discard, Cancel };
    // 保存する(&S), 保存しない(&N) and キャンセル(&C), Cancel the default (Esc answers Cancel).
    virtual SaveChoice saveQuestion(QWidget* parent, const QString& text) = 0;

    // Two buttons named by the caller, the first the default. Esc, the close box and a box
    // closed by the program (a signal ending it) choose neither: only a deliberate click takes
    // the second.
    enum class Choice { First, Second, Neither };
    virtual Choice choose(QWidget* parent, const QString& text, const QString& first,
                          const QString& second) = 0;

    // A whole number from MIN to MAX in a box like the others, titled CAPTION; nothing when the
    // user cancelled (and where no one answers).
    virtual std::optional<int> askNumber(QWidget* parent, const QString& caption,
                                         const QString& label, int value, int min, int max) = 0;

    // The system's default sound: a refused action, an empty run.
    virtual void beep() = 0;

    // Closes the box that is open, as Esc would (a stopped run's message).
    virtual void closeOpenBox() {}
};

class QtMessageBoxes final : public MessageBoxes {
public:
    void message(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    SaveChoice saveQuestion(QWidget* parent, const QString& text) override;
    Choice choose(QWidget* parent, const QString& text, const QString& first,
                  const QString& second) override;
    std::optional<int> askNumber(QWidget* parent, const QString& caption, const QString& label,
                                 int value, int min, int max) override;
    void beep() override;
    void closeOpenBox() override;

    // Runs on every box before it is first shown: what the window system needs told about it.
    void setPrepareWindow(std::function<void(QWidget&)> prepare) {
        m_prepareWindow = std::move(prepare);
    }

private:
    int showBox(QMessageBox& box);
    void prepare(QDialog& box);

    std::function<void(QWidget&)> m_prepareWindow;
    QPointer<QMessageBox> m_open;
};

}  // namespace velmorin
