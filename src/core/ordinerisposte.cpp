// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ordinerisposte.h"

#include "core/estrazione.h"
#include "core/randomsource.h"

#include <array>
#include <numeric>

// Fills each position's order of answers and translates between labels and the question's own
// answer indices. The order is a permutation of 0..3, which the lookup of the right label relies
// on; the positions must already be drawn.
void mescolarisposte(Module1 &quiz, RandomSource &random)
{
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        const bool mescola = quiz.banca.domande.at(quiz.estratte[i] - 1).shuffleAnswers;
        // The answers not yet given a label, in their own order.
        std::array<qint16, TestRules::answersPerQuestion> rimaste{};
        std::iota(rimaste.begin(), rimaste.end(), qint16(0));
        qint16 n = TestRules::answersPerQuestion;
        for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
            // The last one left needs no number.
            const qint16 k = mescola && n > 1 ? posizioneEstratta(random.next(), n) : qint16(1);
            quiz.ordinerisposte[i][a] = rimaste[std::size_t(k - 1)];
            // Closes the gap so the remaining answers keep their order: from 0, 1, 2, 3 with k =
            // 2, the label gets 1 and 0, 2, 3 remain.
            for (int j = k; j <= n - 1; ++j)
                rimaste[std::size_t(j - 1)] = rimaste[std::size_t(j)];
            --n;
        }
    }
}

qint16 rispostaPropria(const Module1 &quiz, int posizione, qint16 mostrata)
{
    return quiz.ordinerisposte[posizione][mostrata];
}

qint16 esattaMostrata(const Module1 &quiz, int posizione)
{
    const qint16 esatta = quiz.esatte[quiz.estratte[posizione]];
    // Searches the order backwards: with 2, 0, 3, 1 and right answer 0, the label is 1.
    for (qint16 a = 0; a < TestRules::answersPerQuestion; ++a) {
        if (quiz.ordinerisposte[posizione][a] == esatta)
            return a;
    }
    // Every order holds each of the answers once.
    IndexCheck::outOfRange("ordinerisposte (right answer)", esatta, 0, TestRules::answersPerQuestion - 1);
}
