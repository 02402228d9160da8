// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"

// The Aiken format, Moodle's simplest: each question on one line, then its
// four answers on lines that start "A." to "D." (or "A)" to "D)"), then the
// line "ANSWER: X" with the letter of the right one. Blank lines may stand
// between questions. Texts come out in the labels' caption form.
namespace AikenReader {

QuestionParse read(const QList<QuestionLine> &lines);

// Whether `line` is one of the lines that only Aiken has: "ANSWER: X".
bool isAnswerLine(const QString &line);

} // namespace AikenReader
