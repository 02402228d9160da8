// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/indexedarray.h"

#include <QString>

// The record the four screens share. It lives from program start to program
// end and belongs to no screen: the registration screen writes the names, the
// test screen the bank, the draw, the answers and the clock, and the result
// screen reads them. Every field starts at zero or empty.
struct Module1
{
    static constexpr int numeroDomande = 120; // questions in the bank
    static constexpr int domandePerTest = 25; // positions of one test

    using Posizioni = IndexedArray<qint16, 1, domandePerTest>;
    using Domande = IndexedArray<QString, 1, numeroDomande>;
    using Risposte = IndexedArray2<QString, 1, numeroDomande, 0, 3>;
    using Esatte = IndexedArray<qint16, 1, numeroDomande>;

    GrowableArray<qint16> disponibili; // question numbers not yet drawn, ascending
    Posizioni estratte; // question number asked at each position
    Domande domande; // text of each question
    Risposte risposte; // answer texts by question and answer index
    Posizioni rispostedate; // answer index given at each position, -1 skipped
    Esatte esatte; // index of the right answer of each question
    qint16 numdisponibili = 0;
    QString cognome;
    QString nome;
    qint16 minutirimasti = 0;
    qint16 domandesvolte = 0;
    // The origin as typed at registration; only the results file reads it.
    QString provenienza;
};
