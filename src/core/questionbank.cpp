// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questionbank.h"

#include "core/bankdata.h"

namespace {
const BankEntry &entry(int numero)
{
    return bankData[std::size_t(IndexCheck::offset("bank", numero, 1, Module1::numeroDomande))];
}
} // namespace

void caricadomande(Module1::Domande &domande)
{
    for (int n = 1; n <= Module1::numeroDomande; ++n)
        domande[n] = QString::fromUtf16(entry(n).domanda);
}

void caricarisposte(Module1::Risposte &risposte)
{
    for (int n = 1; n <= Module1::numeroDomande; ++n) {
        for (int a = 0; a <= 3; ++a)
            risposte(n, a) = QString::fromUtf16(entry(n).risposte[std::size_t(a)]);
    }
}

void caricaesatte(Module1::Esatte &esatte)
{
    for (int n = 1; n <= Module1::numeroDomande; ++n)
        esatte[n] = entry(n).esatta;
}
