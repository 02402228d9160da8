// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"

class RandomSource;

// The draw of a test's questions, over the quiz state alone, so that it can
// be tried and measured without a screen.

// Fills the pool with every question number of the event's questions,
// 1..their count, ascending.
void preparaelenco(Module1 &quiz);

// Draws the 25 questions of a test from the pool into `estratte`, position by
// position, removing each from the pool so that none comes twice; the pool
// keeps the other numbers in ascending order. The source is seeded from the
// clock first, so every test draws afresh.
void estraidomande(Module1 &quiz, RandomSource &random);

// Which element of a pool of `n` a random number 0 <= r < 1 picks, from 1 to
// n: the product of r and n is taken exactly (in double precision), so every
// element has the same chance and r just below 1 picks the last one.
qint16 posizioneEstratta(float r, qint16 n);
