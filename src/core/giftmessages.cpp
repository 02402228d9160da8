// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/giftmessages.h"

#include <QLocale>

namespace GiftMessages {

// Builds the Italian sentences that the GIFT reader attaches to its errors and notes. The
// functions keep no state and only return text; the reader supplies the line and the question's
// name. The advice returned here is also built into other messages, so a change to it shows in
// them too.
QString remedy()
{
    return QStringLiteral("togliete la domanda dal file, o esportate di nuovo da Moodle la categoria senza di "
                          "essa.");
}

QString refusedKind(const QString &kind, const QString &written)
{
    return QStringLiteral("le domande di tipo «%1» (%2) non sono accettate, solo quelle a «Scelta multipla» "
                          "con una sola risposta giusta: %3")
            .arg(kind, written, remedy());
}

QString weightOnTheRight(double weight)
{
    // The outer percent signs are literal, so 50 reads %50%. A single arg() fills only the lowest
    // marker, %1, and leaves the %10 inside %100% alone.
    return QStringLiteral("la risposta giusta (=) ha un peso di %%1%: nel test la risposta giusta vale sempre "
                          "tutti i punti. Togliete il peso, o scrivete =%100%.")
            .arg(QLocale::c().toString(weight));
}

QString partialWeight(double weight)
{
    // Both arguments go in with one call, lowest markers first: %1 and %2 are filled, and the %10
    // inside %100% stays as written.
    return QStringLiteral("i pesi che danno solo parte dei punti (%%1%) non sono accettati: nel test una sola "
                          "risposta è giusta (= o %100%) e le altre sono sbagliate (~, anche con una "
                          "penalità). Se in Moodle la domanda ha più risposte giuste, %2")
            .arg(QLocale::c().toString(weight), remedy());
}

QString severalAllowed()
{
    return QStringLiteral("in Moodle questa domanda accetta più risposte (nessuna risposta con =), ma una sola "
                          "vale il 100% e le altre nulla o meno: nel test è a una sola risposta, quella "
                          "giusta.");
}

QString answerCount(int count, int right)
{
    // With count 3 and right 1 the sentence opens "3 risposte, una giusta e 2 sbagliate".
    const int wrong = count - right;
    QString found = count == 1 ? QStringLiteral("una risposta") : QStringLiteral("%1 risposte").arg(count);
    found += right == 0  ? QStringLiteral(", nessuna giusta")
            : right == 1 ? QStringLiteral(", una giusta")
                         : QStringLiteral(", %1 giuste").arg(right);
    found += wrong == 1 ? QStringLiteral(" e una sbagliata") : QStringLiteral(" e %1 sbagliate").arg(wrong);
    return QStringLiteral("%1: ne servono esattamente quattro, una giusta (=) e tre sbagliate (~).").arg(found);
}

QString penalties()
{
    return QStringLiteral("le penalità di Moodle sulle risposte sbagliate (come ~%-33.33333%) non contano: il "
                          "test dà il suo punteggio, uguale per ogni domanda.");
}

QString feedback()
{
    // Goes out as a note, so the question is still taken.
    return QStringLiteral("il commento di Moodle (dopo # o ####) non è mostrato nel test ed è ignorato.");
}

} // namespace GiftMessages
