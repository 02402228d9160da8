// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questiontext.h"

// Moodle's HTML and Markdown read by Qt's own text document, as its plain
// text: paragraphs, list items and <br> end lines, entities are their
// characters, formatting is its text. Pictures and tables, which have no
// plain text, are named instead.
namespace RichText {

// A reader for QuestionFile. One text document serves every call; the
// reader belongs to the thread that made it.
QuestionText::Reader reader();

} // namespace RichText
