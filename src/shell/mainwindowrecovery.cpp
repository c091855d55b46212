// The main window's side of recovery copies: the list a signal ends the program over is kept,
// offered back at the next start, and its copy deleted only once nothing can be lost by it.

#include "shell/mainwindow.h"

#include "shell/messageboxes.h"
#include "shell/recovery.h"

#include <QApplication>

namespace velmorin {

namespace {

// The count and its 行 are one word: a word joiner (U+2060, not drawn) keeps a long path from
// wrapping the line between them.
const QString kRecoveryQuestion = QStringLiteral(
    u"前回は保存されずに終了した作業内容があります（%1、%2\u2060行）\r\n復元しますか？");

}  // namespace

bool MainWindow::offerRecovery() {
    const std::optional<recovery::Copy> copy = recovery::newest();
    if (!copy)
        return false;
    // One pass, so a "%2" in the path stays as it is.
    const QString text = kRecoveryQuestion.arg(copy->path, QString::number(copy->lines.size()));
    switch (m_boxes.choose(this, text, QStringLiteral(u"復元する(&R)"),
                           QStringLiteral(u"破棄する(&D)"))) {
        case MessageBoxes::Choice::First:
            restoreList(*copy);
            return true;
        case MessageBoxes::Choice::Second:
            recovery::remove(copy->file);
            return false;
        case MessageBoxes::Choice::Neither:
            break;
    }
    return false;
}

void MainWindow::restoreList(const recovery::Copy& copy) {
    m_tasks.setLines(copy.lines);
    const bool named = !copy.path.isEmpty() && copy.path != kUntitled;
    setCurrentPath(named ? copy.path : kUntitled, named);
    m_modified = Modified::Yes;
    m_recoveryCopy = copy.file;
}

void MainWindow::dropRecoveryCopy() {
    if (m_recoveryCopy.isEmpty())
        return;
    recovery::remove(m_recoveryCopy);
    m_recoveryCopy.clear();
}

void MainWindow::endBySignal() {
    // The signal's own request has reached the run before: it ends, and has let go of what it
    // held.
    // A question open now (the recovery question at the start) goes unanswered.
    m_boxes.closeOpenBox();
    // A logout does not wait for a question: the changed list is kept for the next start. A list
    // restored from a copy and still unsaved replaces that copy, once the new one is written.
    if (m_modified == Modified::Yes && m_tasks.count() > 0 &&
        recovery::save(m_tasks.lines(), m_currentPath))
        dropRecoveryCopy();
    m_endingBySignal = true;
    QApplication::quit();
}

}  // namespace velmorin
