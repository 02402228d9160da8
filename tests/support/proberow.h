// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rows the results probe writes, so that whoever counts them afterwards
// can tell each one, whole, from a torn or foreign line.
#include "core/module1.h"
#include "core/punteggio.h"
#include "core/testrules.h"
#include "results/resultrow.h"

#include <QDateTime>
#include <QString>

// A test scored as the result screen would: `n` right answers first. The
// surname and the name tell the row; the origin holds quotes, separators and
// a line break, so that a torn line shows.
inline QString line(const QString &cognome, const QString &nome, int n)
{
    Module1 quiz;
    for (int q = 1; q <= quiz.numeroDomande(); ++q)
        quiz.esatte[q] = qint16(q % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        quiz.estratte[i] = qint16(i * 4);
        quiz.rispostedate[i] = i <= n % 26 ? qint16(0) : qint16((i % 5) - 1);
    }
    quiz.minutirimasti = 2;
    quiz.cognome = cognome;
    quiz.nome = nome;
    quiz.provenienza = QStringLiteral("=1+1;\"Liceo\"\r\nVarnelo");
    return ResultRow::row(quiz, Punteggio::calcola(quiz), QDateTime::currentDateTime());
}
