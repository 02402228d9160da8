// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionset.h"

#include <QByteArray>

// A question set as a GIFT file that Moodle imports and that this program
// reads back into the very same set: UTF-8 without a byte-order mark, LF
// line ends, each question titled "Domanda N" after its number, the right
// answer marked '=' in its place among the four.
namespace GiftWriter {

QByteArray write(const QuestionSet &set);

// A caption as GIFT text: a doubled ampersand back to one, the characters
// GIFT gives a meaning to escaped, a line break as \n, and [plain] before a
// text that Moodle would otherwise read as HTML.
QString escaped(const QString &caption);

} // namespace GiftWriter
