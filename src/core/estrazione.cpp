// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/estrazione.h"

#include "core/randomsource.h"

#include <cmath>

// Draws a test's questions by position from a 1-based pool that shrinks at each draw.
// preparaelenco has to fill the pool first; estraidomande then uses up questionsPerTest of its
// numbers.
void preparaelenco(Module1 &quiz)
{
    quiz.numdisponibili = qint16(quiz.banca.size());
    quiz.disponibili.redim(quiz.numdisponibili);
    for (qint16 i = 1; i <= quiz.numdisponibili; ++i)
        quiz.disponibili[i] = i;
}

qint16 posizioneEstratta(float r, qint16 n)
{
    // With n = 40, r = 0.5 gives position 21 and r = 0 gives 1.
    const double product = double(float(n)) * double(r);
    return qint16(std::floor(product) + 1);
}

void estraidomande(Module1 &quiz, RandomSource &random)
{
    random.seedFromClock();
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        const qint16 n = quiz.numdisponibili;
        const qint16 k = posizioneEstratta(random.next(), n);
        quiz.estratte[i] = quiz.disponibili[k];
        // Closes the gap at k: 1, 2, 3, 4 with k = 2 becomes 1, 3, 4.
        for (int j = k; j <= n - 1; ++j)
            quiz.disponibili[j] = quiz.disponibili[j + 1];
        quiz.numdisponibili = qint16(n - 1);
        quiz.disponibili.shrinkTo(n - 1);
    }
}
