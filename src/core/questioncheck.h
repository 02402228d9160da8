// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"

#include <array>
#include <functional>

// The checks a whole question file passes before any of it is used.
namespace QuestionCheck {

enum class Label { Domanda, Risposta };

// Whether a caption fits its label on the test screen: empty when it does,
// otherwise what is wrong, in Italian. The screens' layout lives with the
// widgets, so it is handed in.
using Fit = std::function<QString(const QString &caption, Label label)>;

// A fit that holds every text, for callers that have no screen to fit.
Fit anyLength();

// Whether the test screen draws `c`. The screens carry Liberation Sans, which
// has every printable character of Windows-1252 (Latin-1 with the curly
// quotes, dashes, ellipsis, euro sign and the rest that word processors put
// in for Italian texts); Arial, which it stands in for, has them too. Beyond
// that the faces differ, so a file that passes here reads the same wherever
// the test runs; of the rest only the superscript and subscript digits that
// Liberation Sans has, for powers and formulas, are drawn. Control
// characters and the invisible soft hyphen are refused.
bool isDrawable(char32_t c);

// Every fault of `questions`: too few or too many, empty or repeated
// answers, a question asked twice (compared as a candidate reads it:
// capitals and blanks aside), a character the screen cannot draw, a text
// its label cannot hold. A text may hold line breaks ('\n').
QList<QuestionProblem> check(const QList<Question> &questions, const Fit &fit);

// How many of `questions` have their right answer at each letter, A first.
std::array<int, TestRules::answersPerQuestion> rightPerLetter(const QList<Question> &questions);

// Where the right answers fall mostly on one letter (a Moodle export keeps
// the right answer first). It matters only where the answers are shown in
// the file's order: for every question with `fileOrder`
// (--ordine-del-file), otherwise for those whose own order is kept
// (Moodle's shuffleanswers 0). There it is a warning, in Italian; in a file
// the test shuffles, a note at most.
struct KeySkew
{
    QString warning;
    QString note;
};
KeySkew keySkew(const QList<Question> &questions, bool fileOrder);

// The form in which two questions count as one: folded to lower case with
// every blank taken out.
QString comparable(const QString &text);

} // namespace QuestionCheck
