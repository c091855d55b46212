#pragma once

#include "shell/messageboxes.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmorin::testing {

// Stands in for the program's message boxes. It records every text, counts the beeps, answers
// questions from a queue, one for OK/Cancel and one for the save question (Cancel once a queue is
// empty, as Esc would), and calls `whileShown` at the moment a box would be open, so a test can
// look at the windows while a run waits for the user.
class FakeMessageBoxes final : public MessageBoxes {
public:
    void message(QWidget*, const QString& text) override {
        messages.append(text);
        if (whileShown)
            whileShown(text);
    }

    bool question(QWidget*, const QString& text) override {
        questions.append(text);
        if (whileShown)
            whileShown(text);
        return !answers.isEmpty() && answers.takeFirst();
    }

    SaveChoice saveQuestion(QWidget*, const QString& text) override {
        questions.append(text);
        if (whileShown)
            whileShown(text);
        return saveChoices.isEmpty() ? SaveChoice::Cancel : saveChoices.takeFirst();
    }

    Choice choose(QWidget*, const QString& text, const QString&, const QString&) override {
        questions.append(text);
        if (whileShown)
            whileShown(text);
        return choices.isEmpty() ? Choice::Neither : choices.takeFirst();
    }

    std::optional<int> askNumber(QWidget*, const QString& caption, const QString&, int, int,
                                 int) override {
        questions.append(caption);
        if (whileShown)
            whileShown(caption);
        return numbers.isEmpty() ? std::nullopt : std::optional<int>(numbers.takeFirst());
    }
    void beep() override { ++beeps; }

    QStringList messages;
    QStringList questions;
    QList<bool> answers;
    QList<SaveChoice> saveChoices;
    QList<Choice> choices;  // choose's answers; neither once empty, as Esc would
    QList<int> numbers;     // askNumber's answers; Cancel once empty
    int beeps = 0;
    std::function<void(const QString&)> whileShown;
};

}  // namespace velmorin::testing
