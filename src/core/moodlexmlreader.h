// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"
#include "core/questiontext.h"

#include <QByteArray>

// Moodle's own XML format, as its question bank exports it:
//
//   <quiz>
//     <question type="category"> ... </question>
//     <question type="multichoice">
//       <name><text>Memorie</text></name>
//       <questiontext format="html"><text><![CDATA[<p>Quale ...?</p>]]></text></questiontext>
//       <single>true</single>
//       <shuffleanswers>true</shuffleanswers>
//       <answer fraction="100" format="html"><text>La RAM</text> ...</answer>
//       <answer fraction="-33.33333" format="html"> ... </answer>
//     </question>
//   </quiz>
//
// Multiple-choice questions with one right answer (fraction 100) among
// four are read, their texts as their plain text; categories, feedback and
// penalties on the wrong answers are set aside; every other kind of
// question is an error on its line. The file is read by Qt's stream reader;
// a file that declares a DTD is refused before any of it, so no entity of
// its own is ever expanded.
namespace MoodleXmlReader {

QuestionParse read(const QByteArray &bytes, const QuestionText::Reader &reader);

// Whether `bytes` begin as an XML file does, a byte-order mark and blanks
// aside.
bool looksLikeXml(const QByteArray &bytes);

} // namespace MoodleXmlReader
