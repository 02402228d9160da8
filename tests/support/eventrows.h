// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"
#include "core/punteggio.h"
#include "core/questionbank.h"
#include "results/resultrow.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QTimeZone>

#include <array>

// Results rows as the program writes them, through its own ResultRow::row
// and Punteggio::calcola, for the report's tests and benchmarks.
namespace EventRows {

constexpr std::array<int, TestRules::questionsPerTest> firstQuestions()
{
    std::array<int, TestRules::questionsPerTest> numbers{};
    for (int i = 0; i < TestRules::questionsPerTest; ++i)
        numbers[std::size_t(i)] = i + 1;
    return numbers;
}

// One test of `set`: the questions drawn at each position and the answer
// given there (0..3, -1 skipped); `reached` positions when the clock ran
// out first, all of them otherwise. As it comes: questions 1, 2, 3 ... in
// order, all answered A.
struct Test
{
    QString cognome;
    QString nome;
    QString provenienza;
    std::array<int, TestRules::questionsPerTest> questions = firstQuestions();
    std::array<int, TestRules::questionsPerTest> answers{};
    int reached = TestRules::questionsPerTest;
    QDateTime when = QDateTime(QDate(2026, 3, 14), QTime(9, 0), QTimeZone(3600));
};

inline QString row(const Test &t, const QuestionSet &set = QuestionSet::interne())
{
    Module1 state;
    state.banca = set;
    caricaesatte(set, state.esatte);
    state.cognome = t.cognome;
    state.nome = t.nome;
    state.provenienza = t.provenienza;
    for (int i = 0; i < TestRules::questionsPerTest; ++i) {
        state.estratte[i + 1] = qint16(t.questions[std::size_t(i)]);
        state.rispostedate[i + 1] = qint16(t.answers[std::size_t(i)]);
    }
    if (t.reached < TestRules::questionsPerTest) {
        state.minutirimasti = 0;
        state.domandesvolte = qint16(t.reached);
    } else {
        state.minutirimasti = 3;
    }
    return ResultRow::row(state, Punteggio::calcola(state), t.when);
}

// A test drawn at random from the built-in bank by a candidate who knows
// the answer with probability `ability` and otherwise guesses or skips.
inline Test randomTest(QRandomGenerator &random, int n, double ability)
{
    Test t;
    t.cognome = QStringLiteral("COGNOME%1").arg(n);
    t.nome = QStringLiteral("NOME%1").arg(n);
    t.provenienza = QStringLiteral("Classe %1").arg(n % 7);
    t.when = t.when.addSecs(qint64(n) * 97);
    const QuestionSet &bank = QuestionSet::interne();
    QList<bool> used(bank.size() + 1, false);
    for (int i = 0; i < TestRules::questionsPerTest; ++i) {
        int q = 0;
        do
            q = 1 + int(random.bounded(bank.size()));
        while (used[q]);
        used[q] = true;
        t.questions[std::size_t(i)] = q;
        const int right = bank.domande.at(q - 1).right;
        const double luck = random.generateDouble();
        t.answers[std::size_t(i)]
                = luck < ability ? right : (luck < ability + 0.1 ? -1 : int(random.bounded(4)));
    }
    if (random.bounded(10) == 0)
        t.reached = 10 + int(random.bounded(TestRules::questionsPerTest - 10));
    return t;
}

} // namespace EventRows
