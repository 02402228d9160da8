// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QString>

class QLocale;
struct Module1;

// The arithmetic of the result screen, kept apart from its widgets so that
// tests and benchmarks can score a test directly.
namespace Punteggio {

// The maximum score (every position right) and the lowest passing score, a
// share of it (TestRules). The threshold is compared as a double, exactly as
// computed: 187.5 of 250 at 75 %.
inline constexpr int massimo = TestRules::maximum;
inline constexpr double soglia = TestRules::passMark;

struct Esito
{
    int punteggio = 0; // TestRules' marks: right, wrong, skipped
    float numesatte = 0.0f; // right answers, a whole number up to questionsPerTest
    bool superato = false; // punteggio >= soglia
};

// Scores the positions of the test just ended: all of them when it ended in
// time, or those passed (1..domandesvolte) when the time ran out. Slots
// beyond them may still hold a previous candidate's answers and are never
// read.
Esito calcola(const Module1 &state);
// Scores positions 1..`ultima` only: a test closed where it stood.
Esito calcola(const Module1 &state, int ultima);

// 100 * punteggio / massimo: the product in integers, the quotient in double.
double percentuale(int punteggio);

// The verdict with the names exactly as they were stored; the three blanks
// around them are there even when a name is empty.
QString verdetto(const Esito &esito, const QString &cognome, const QString &nome);

// The percentage with exactly two decimals, in the notation of `locale`,
// and "%" right after it: "76,00%" in Italian, "76.00%" in US English.
QString testoPercentuale(double percentuale, const QLocale &locale);

// The count of right answers as a plain whole number, "0" to "25" in a test
// of 25.
QString testoNumesatte(float numesatte);

} // namespace Punteggio
