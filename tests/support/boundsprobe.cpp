// SPDX-License-Identifier: GPL-3.0-or-later
// Makes one out-of-range access to an array of the quiz state, named by its
// argument, so a test can watch the program stop.
#include "core/module1.h"

#include <QByteArray>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    auto state = std::make_unique<Module1>();
    const QByteArray which(argv[1]);
    qint16 value = 0;
    if (which == "estratte-0")
        value = state->estratte[0];
    else if (which == "estratte-past-last")
        state->estratte[TestRules::questionsPerTest + 1] = 1;
    else if (which == "rispostedate-minus1")
        value = state->rispostedate[-1];
    else if (which == "esatte-121")
        value = state->esatte[121];
    else if (which == "domande-0")
        value = qint16(state->domande[0].size());
    else if (which == "risposte-answer-4")
        value = qint16(state->risposte(1, 4).size());
    else if (which == "risposte-question-121")
        value = qint16(state->risposte(121, 0).size());
    else if (which == "disponibili-empty")
        value = state->disponibili[1];
    else if (which == "disponibili-past-end") {
        state->disponibili.redim(120);
        state->disponibili.shrinkTo(95);
        value = state->disponibili[96];
    } else if (which == "disponibili-grow") {
        state->disponibili.redim(3);
        state->disponibili.shrinkTo(4);
    } else {
        return 3;
    }
    // Reaching this line means the access was not stopped.
    std::printf("not stopped %d\n", value);
    return 0;
}
