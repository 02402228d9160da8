// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/itemmarks.h"

#include "core/module1.h"
#include "core/punteggio.h"

namespace ItemMarks {

namespace {
// The score of a test that reached only its first position, where
// question 1 (right answer A) was given `answer`.
int scoreOfOne(qint16 answer)
{
    Module1 state;
    state.minutirimasti = 0;
    state.domandesvolte = 1;
    state.estratte[1] = 1;
    state.esatte[1] = 0;
    state.rispostedate[1] = answer;
    return Punteggio::calcola(state).punteggio;
}
} // namespace

const Marks &marks()
{
    static const Marks values{scoreOfOne(0), scoreOfOne(1), scoreOfOne(-1)};
    return values;
}

} // namespace ItemMarks
