// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questionbank.h"

// Copies a question set into the three arrays of the quiz state. Those arrays count questions from
// 1 while the set's list counts from 0, hence the n - 1. Each loader sizes its own array before
// filling it.
void caricadomande(const QuestionSet &banca, Module1::Domande &domande)
{
    domande.redim(banca.size());
    for (int n = 1; n <= banca.size(); ++n)
        domande[n] = banca.domande.at(n - 1).text;
}

void caricarisposte(const QuestionSet &banca, Module1::Risposte &risposte)
{
    risposte.redim(banca.size());
    for (int n = 1; n <= banca.size(); ++n) {
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            risposte(n, a) = banca.domande.at(n - 1).answers[std::size_t(a)];
    }
}

void caricaesatte(const QuestionSet &banca, Module1::Esatte &esatte)
{
    esatte.redim(banca.size());
    for (int n = 1; n <= banca.size(); ++n)
        esatte[n] = banca.domande.at(n - 1).right;
}
