// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"
#include "core/questiontext.h"

// Moodle's GIFT text format, its multiple-choice form with one right answer,
// as written by hand or by Moodle's own export:
//
//   // question: 12  name: Memorie
//   ::Memorie::[html]<p>Quale memoria <b>perde</b> i dati?</p>{
//     =La RAM#Giusto!
//     ~%-33.33333%La ROM
//     ~[plain]Il disco fisso  ~La chiavetta USB
//     ####Un commento per tutti.
//   }
//
// Questions are apart by blank lines; the answers may share a line or take
// one each; \~ \= \# \{ \} \: and \\ stand for the character itself and \n
// for a line break. A text may begin with its format, [plain], [moodle],
// [html] or [markdown] (an answer takes the question's unless it has its
// own), and comes out as its plain text. A text without a mark is, as Moodle
// reads it, in Moodle's auto-format: HTML whose \n are line breaks, which a
// text with no tag and no entity reads as written.
// Categories, feedback and penalties on the wrong answers are read and set
// aside; a question with no '=' (several answers allowed, in Moodle) is
// taken when one answer weighs 100% and none a part; every other kind of
// question, a weight that gives part of the marks and a brace left open
// are errors on their line, each naming its question by its plain text.
// Texts come out in the labels' caption form.
namespace GiftReader {

QuestionParse read(const QList<QuestionLine> &lines, const QuestionText::Reader &reader);

// Whether a weight such as "%50%" or "%-33.3%" begins at `pos` of `text`.
bool weightAt(const QString &text, qsizetype pos);

} // namespace GiftReader
