// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/indexedarray.h"
#include "core/questionset.h"
#include "core/testrules.h"

#include <QString>

// The record the four screens share. It lives from program start to program
// end and belongs to no screen: the registration screen writes the names, the
// test screen the bank, the draw, the answers and the clock, and the result
// screen reads them. Every field starts at zero or empty.
//
// The bank's arrays take their size from the questions the event uses when
// they are loaded; until the first load they have the built-in bank's size.
struct Module1
{
    using Posizioni = IndexedArray<qint16, 1, TestRules::questionsPerTest>;
    using Domande = GrowableArray<QString>;
    using Risposte = GrowableArray2<QString, 0, TestRules::answersPerQuestion - 1>;
    using Esatte = GrowableArray<qint16>;
    using Ordine = IndexedArray<IndexedArray<qint16, 0, TestRules::answersPerQuestion - 1>, 1,
                                TestRules::questionsPerTest>;

    Module1()
    {
        domande.redim(numeroDomande());
        risposte.redim(numeroDomande());
        esatte.redim(numeroDomande());
        for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
            for (int a = 0; a < TestRules::answersPerQuestion; ++a)
                ordinerisposte[i][a] = qint16(a);
        }
    }

    // The questions in the bank of this event: 120 built in, 25 to 10,000
    // in a staff's file.
    int numeroDomande() const { return banca.size(); }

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
    // Which of its own answers (by their index in the bank or the file) each
    // position's question shows in each label, top to bottom: 0, 1, 2, 3 for
    // the built-in bank, an order of its own per candidate for a file's
    // question. The labels, the highlight, `rispostedate` and the score all
    // go by the labels; the results file names the question's own answer.
    Ordine ordinerisposte;
    // The origin as typed at registration; only the results file reads it.
    QString provenienza;
    // The questions of this event, chosen at start: the built-in bank or the
    // staff's own file. The loaders copy it into the arrays above.
    QuestionSet banca = QuestionSet::interne();
    // The minutes this test was given, and how many times it was cut (the
    // program or the PC stopped) and taken up again.
    qint16 minutitest = TestRules::minutes;
    qint16 interruzioni = 0;
    // The minutes every new test gets on this PC: the rules' own, or more
    // where the candidates with extra time sit.
    qint16 minutievento = TestRules::minutes;
    // How many times the candidate left the test screen for another
    // program's window, and the whole seconds spent there; -1 where the
    // window system does not let the program see it.
    int uscite = -1;
    int secondifuori = -1;
};
