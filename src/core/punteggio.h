// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLocale;
struct Module1;

// The arithmetic of the result screen, kept apart from its widgets so that
// tests and benchmarks can score a test directly.
namespace Punteggio {

// The maximum score (25 right answers) and the lowest passing score, 75 % of
// it. The threshold is compared as a double, exactly as written.
inline constexpr int massimo = 250;
inline constexpr double soglia = 187.5;

struct Esito
{
    int punteggio = 0; // +10 per right answer, -5 per wrong one, 0 per skip
    float numesatte = 0.0f; // right answers, always a whole number 0..25
    bool superato = false; // punteggio >= soglia
};

// Scores the positions of the test just ended: all 25 when it ended in
// time, or those passed (1..domandesvolte) when the time ran out. Slots
// beyond them may still hold a previous candidate's answers and are never
// read.
Esito calcola(const Module1 &state);

// 100 * punteggio / 250: the product in integers, the quotient in double.
double percentuale(int punteggio);

// The verdict with the names exactly as they were stored; the three blanks
// around them are there even when a name is empty.
QString verdetto(const Esito &esito, const QString &cognome, const QString &nome);

// The percentage with exactly two decimals, in the notation of `locale`,
// and "%" right after it: "76,00%" in Italian, "76.00%" in US English.
QString testoPercentuale(double percentuale, const QLocale &locale);

// The count of right answers as a plain whole number, "0" to "25".
QString testoNumesatte(float numesatte);

} // namespace Punteggio
