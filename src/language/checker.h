#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Finds the lines of a task list that will not do what they seem to: lines the run engine
// passes over, fields no dialog writes, jumps to labels that are missing or defined twice,
// variables used before a Var line prepares them, and characters a task file cannot hold. It
// reads lines, their numbers and which operands name variables with the engine's own reader
// (reader.h, number.h), so the two never disagree about a line.
namespace velmorin::checker {

struct Finding {
    int line = 0;  // zero-based index in the task list
    QString text;  // Japanese, for the user
};

// The findings in line order; none for a clean task list.
std::vector<Finding> check(const QStringList& lines);

}  // namespace velmorin::checker
