// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionproblem.h"

#include <QByteArray>

// A question file's bytes as lines of text: UTF-8 with or without a
// byte-order mark, lines ended by CR LF, LF or a lone CR in any mix. A byte
// sequence that is not UTF-8, a NUL, or a UTF-16 file is an error on its
// line; the lines are decoded all the same, so every such line is named.
namespace TextLines {

struct Decoded
{
    QList<QuestionLine> lines;
    QList<QuestionProblem> errors;
};

Decoded decode(const QByteArray &bytes);

} // namespace TextLines
