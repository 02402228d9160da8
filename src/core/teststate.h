// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"

#include <QByteArray>
#include <QString>

#include <array>

// A test in progress as it stands after its last step, everything needed to
// take it up again on the same questions, or to close it with the answers
// given: the names, the draw, each position's order of answers and its right
// answer, the answers of the positions passed, the refusal and the time left.
// The right answers are kept too, so a closed test is scored from what was
// recorded even when its question file has changed since.
namespace TestState {

struct Snapshot
{
    QString cognome;
    QString nome;
    QString provenienza;
    QString banca; // the set's name, as the results file carries it
    QString sha256; // the question file's, empty for the built-in bank
    int minutitest = TestRules::minutes;
    int interruzioni = 0;
    int uscite = -1; // -1: not seen, as in Module1
    int secondifuori = -1;
    int domandesvolte = 0; // positions passed; the next one is on screen
    int tentativi = 0; // the refusal used at the position on screen
    qint64 msLeft = 0;
    std::array<int, TestRules::questionsPerTest> estratte{};
    std::array<std::array<int, TestRules::answersPerQuestion>, TestRules::questionsPerTest> ordine{};
    std::array<int, TestRules::questionsPerTest> esatte{}; // the question's own index of its right answer
    std::array<int, TestRules::questionsPerTest> rispostedate{}; // positions passed only; 0 beyond
};

// The test on `quiz` now: `tentativi` at the position on screen, `msLeft`
// of its time.
Snapshot capture(const Module1 &quiz, int tentativi, qint64 msLeft);

QByteArray toJson(const Snapshot &snapshot);
// Reads what toJson() wrote; empty, or why the bytes are no test that this
// version of the program can take up: not its file, cut short, of another
// version, or with values outside the rules.
QString fromJson(const QByteArray &bytes, Snapshot &snapshot);

// Why `snapshot` cannot go on with the questions `banca`; empty when it can.
QString against(const Snapshot &snapshot, const QuestionSet &banca);

// Puts the names, the draw, the orders, the answers and the minutes back into
// `quiz`, one more interruption counted. The bank's arrays are the caller's
// to load.
void restore(const Snapshot &snapshot, Module1 &quiz);

// A quiz state holding only what was recorded, for the row of a test closed
// where it stood: the bank's arrays hold the right answers of the questions
// drawn and no text.
Module1 closing(const Snapshot &snapshot);

// "9:30": the time left in minutes and seconds, the seconds rounded up.
QString timeLeft(qint64 msLeft);

} // namespace TestState
