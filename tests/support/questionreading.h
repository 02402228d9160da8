// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionfile.h"
#include "widgets/richtext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A question file's bytes read as the program reads them, with Qt's own
// HTML and Markdown readers and no limit on the texts' lengths.
namespace QuestionReading {

inline QuestionFile::Outcome readBytes(const QByteArray &bytes,
                                       const QString &nome = QStringLiteral("prova.txt"))
{
    return QuestionFile::fromBytes(bytes, nome, QuestionCheck::anyLength(), RichText::reader());
}

// Every error of `outcome`, one a line, for a failed check to show.
inline QString errorsOf(const QuestionFile::Outcome &outcome)
{
    QStringList lines;
    for (const QuestionProblem &p : outcome.errors)
        lines.append(p.text());
    return lines.join(u'\n');
}

// Every note of `outcome` likewise.
inline QString notesOf(const QuestionFile::Outcome &outcome)
{
    QStringList lines;
    for (const QuestionProblem &p : outcome.notes)
        lines.append(p.text());
    return lines.join(u'\n');
}

} // namespace QuestionReading
