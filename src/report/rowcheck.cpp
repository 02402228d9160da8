// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/rowcheck.h"

#include "core/questionset.h"

namespace RowCheck {

namespace {
using ResultsReader::Row;

// Why `row` cannot stand under `questions`; empty when it can.
QString contradiction(const Row &row, const QuestionSet &questions)
{
    int right = 0;
    int wrong = 0;
    for (qsizetype i = 0; i < row.answers.size(); ++i) {
        const ResultsReader::Answer &a = row.answers.at(i);
        // Checked before the key is looked up, since the number less one is used as an index. The
        // first question outside the set ends the check, and the message gives its position
        // counted from 1.
        if (a.question < 1 || a.question > questions.size())
            return QStringLiteral("la domanda %1 (posizione %2) non è tra le %3 domande usate")
                    .arg(a.question)
                    .arg(i + 1)
                    .arg(questions.size());
        // A skipped question adds to neither count.
        if (a.letter < 0)
            continue;
        if (a.letter == questions.domande.at(a.question - 1).right)
            ++right;
        else
            ++wrong;
    }
    // Both counts must agree: a row declaring 12 right and 3 wrong whose letters give 11 and 4 is
    // refused, although the total is 15 either way.
    if (right != row.esatte || wrong != row.errate)
        return QStringLiteral(
                       "dichiara %1 risposte esatte e %2 errate, ma con la chiave delle domande le sue "
                       "risposte ne danno %3 esatte e %4 errate")
                .arg(row.esatte)
                .arg(row.errate)
                .arg(right)
                .arg(wrong);
    return {};
}
} // namespace

QList<Row> againstKey(QList<Row> rows, const QuestionSet &questions, ResultsReader::Reading &reading)
{
    // The test also records why a row goes, so notices follow the order of the rows.
    rows.removeIf([&](const Row &row) {
        const QString why = contradiction(row, questions);
        if (why.isEmpty())
            return false;
        reading.notices.append({row.file, row.line,
                                QStringLiteral("%1 %2: %3; non contata").arg(row.cognome, row.nome, why),
                                true});
        // Raised together with the notice, so the number of rows left out matches the errors that
        // name them.
        ++reading.rowsLeftOut;
        return true;
    });
    return rows;
}

} // namespace RowCheck
