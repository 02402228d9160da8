// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/punteggio.h"

#include "core/module1.h"
#include "core/ordinerisposte.h"

#include <QLocale>

namespace Punteggio {

Esito calcola(const Module1 &state)
{
    // When the clock ran out, only the positions passed were answered in
    // this test; the bound is read once, before the loop.
    return calcola(state, state.minutirimasti != 0 ? TestRules::questionsPerTest : state.domandesvolte);
}

Esito calcola(const Module1 &state, int ultima)
{
    qint16 punteggio = 0;
    float numesatte = 0.0f;
    for (int i = 1; i <= ultima; ++i) {
        const qint16 data = state.rispostedate[i];
        if (data == -1) {
            punteggio += TestRules::markSkipped;
            continue;
        }
        // The answer given is the label the candidate picked, so it is
        // compared with the label the right answer stood in.
        if (esattaMostrata(state, i) == data) {
            punteggio += TestRules::markRight;
            numesatte += 1.0f;
        } else {
            punteggio += TestRules::markWrong;
        }
    }
    return {punteggio, numesatte, punteggio >= soglia};
}

double percentuale(int punteggio)
{
    return (100 * punteggio) / double(massimo);
}

QString verdetto(const Esito &esito, const QString &cognome, const QString &nome)
{
    if (esito.superato) {
        return QStringLiteral("Bravo ") + cognome + u' ' + nome
                + QStringLiteral(" hai superato il test. Ritira il tuo premio");
    }
    return QStringLiteral("Rafforza ancora le tue conoscenze informatiche e riprova.");
}

QString testoPercentuale(double percentuale, const QLocale &locale)
{
    return locale.toString(percentuale, 'f', 2) + u'%';
}

QString testoNumesatte(float numesatte)
{
    return QString::number(qRound(numesatte));
}

} // namespace Punteggio
