// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"

class RandomSource;

// The order in which each position shows its question's answers. A file's
// questions come as Moodle exports them, the right answer first, so each
// candidate sees them in an order of their own, as Moodle shows them; the
// built-in bank, and a question the file keeps in order, show theirs.

// Gives every position of the test just drawn the order of its answers,
// position by position: the labels are filled top to bottom, each from the
// answers still left, picked with the draw's own rule. A question that keeps
// its order takes no number from the source. Runs after `estraidomande`,
// which seeded the source for this test.
void mescolarisposte(Module1 &quiz, RandomSource &random);

// The question's own answer index (its place in the bank or the file) that
// label `mostrata` (0..3) shows at `posizione`.
qint16 rispostaPropria(const Module1 &quiz, int posizione, qint16 mostrata);

// The label (0..3) in which the right answer stands at `posizione`.
qint16 esattaMostrata(const Module1 &quiz, int posizione);
