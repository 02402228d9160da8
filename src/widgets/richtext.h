// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questiontext.h"

// Moodle's HTML and Markdown read by Qt's own text document, as its plain
// text: paragraphs, list items and <br> end lines, entities are their
// characters, list items keep their number or bullet, raised and lowered
// text becomes its superscript or subscript characters, code keeps its
// blanks and line ends as no-break spaces, bold and italic are their text
// (and said to be lost). Pictures, tables, struck-through and coloured
// text, which plain text cannot carry, are named instead.
namespace RichText {

// A reader for QuestionFile. One text document serves every call; the
// reader belongs to the thread that made it.
QuestionText::Reader reader();

} // namespace RichText
