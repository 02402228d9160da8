// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"

// Moodle's GIFT text format, its multiple-choice form only:
//
//   // a comment
//   ::Titolo facoltativo:: Testo della domanda {
//     =la risposta giusta
//     ~una sbagliata  ~un'altra  ~la terza
//   }
//
// Questions are apart by blank lines; the answers may share a line or take
// one each; \~ \= \# \{ \} \: and \\ stand for the character itself. Feedback
// after '#' is read and set aside. Every other kind of question, weights,
// formatted text and a brace left open are errors on their line. Texts come
// out in the labels' caption form: an '&' of the file is doubled.
namespace GiftReader {

QuestionParse read(const QList<QuestionLine> &lines);

// Whether a weight such as "%50%" or "%-33.3%" begins at `pos` of `text`.
bool weightAt(const QString &text, qsizetype pos);

} // namespace GiftReader
