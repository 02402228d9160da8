// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionset.h"

#include <QList>
#include <QString>

// One thing wrong (or worth telling) in a question file, in Italian: the
// line it is on, the question it belongs to as far as it was read, and what
// was expected there.
struct QuestionProblem
{
    int line = 0; // 1 for the first line; 0 for the file as a whole
    QString question; // the question's text, or empty before any was read
    QString message;
    // How many faults it stands for: more than one for "altre 24 righe ...".
    int faults = 1;

    // "Riga 12, domanda «Che cosa significa ...»: <message>".
    QString text() const;
};

// What a reader makes of a file's lines: the questions in file order, what
// stops the file from being used, and what it noticed and let pass.
struct QuestionParse
{
    QList<Question> questions;
    QList<QuestionProblem> errors;
    QList<QuestionProblem> notes;

    // A note that may come question after question (every question of a
    // Moodle export has its feedback): kept once, at its first line, with
    // the count of the others in its `faults`.
    void note(int line, const QString &question, const QString &message);
};

// One line of a question file, decoded, without its line break.
struct QuestionLine
{
    int number = 0;
    QString text;
};
