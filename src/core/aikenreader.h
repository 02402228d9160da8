// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"

// The Aiken format, Moodle's simplest, read as Moodle reads it: each
// question on one line, then its four answers on lines that start "A." to
// "D." (or "A)" to "D)", with or without a blank after), then the line
// "ANSWER: X" with the letter of the right one. Blank lines may stand
// anywhere. A question that goes wrong is left out with its error, and the
// reading goes on with the next. Texts come out in the labels' caption form.
namespace AikenReader {

QuestionParse read(const QList<QuestionLine> &lines);

// Whether `line` is one of the lines that only Aiken has: "ANSWER: X".
bool isAnswerLine(const QString &line);

} // namespace AikenReader
