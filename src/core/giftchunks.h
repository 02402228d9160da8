// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"

// A GIFT file's lines cut into its questions, blank lines being the bounds
// and comments belonging to none.
namespace GiftChunks {

// The lines of one question: its text with a '\n' between lines, and the
// file's line of every character.
struct Chunk
{
    QString text;
    QList<int> lineOf;
};

QList<Chunk> split(const QList<QuestionLine> &lines);

// The lines after a blank line inside a question's braces: more of its
// answers, already counted in the error about the brace.
bool continuesAnswers(const Chunk &chunk);

} // namespace GiftChunks
