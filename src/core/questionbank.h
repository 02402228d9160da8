// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"

// The three loaders copy the built-in bank into the quiz state: every element
// once per load, question numbers ascending and, within one question, answer
// indices ascending. Loading again writes the same values.
void caricadomande(Module1::Domande &domande);
void caricarisposte(Module1::Risposte &risposte);
void caricaesatte(Module1::Esatte &esatte);
