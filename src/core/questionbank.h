// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"

// The three loaders copy the event's questions into the quiz state, sizing
// each array to them: every element once per load, question numbers
// ascending and, within one question, answer indices ascending. Loading
// again writes the same values.
void caricadomande(const QuestionSet &banca, Module1::Domande &domande);
void caricarisposte(const QuestionSet &banca, Module1::Risposte &risposte);
void caricaesatte(const QuestionSet &banca, Module1::Esatte &esatte);
