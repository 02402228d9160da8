// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A whole test answered on its screen through the screen's own handlers,
// position after position, for the tests, the probes and the benchmarks.
// Each "Conferma" and "Annulla" asks its box first, so the screen's boxes
// must say Yes for the test to move on: a box that always does, or a
// scripted one told so in `beforeEach`.
#include "core/module1.h"
#include "core/ordinerisposte.h"
#include "screens/frmtest.h"

#include <functional>

namespace Answering {
// What `choose` returns for a position to be skipped.
inline constexpr int skip = -1;

// The label of the right answer at `position` of the test drawn in `quiz`.
inline int right(const Module1 &quiz, int position)
{
    return esattaMostrata(quiz, position);
}

// Positions 1 to `last`: each given the answer `choose(position)` and
// confirmed, or skipped. `beforeEach` runs before each position's box.
inline void answer(frmtest &test, int last, const std::function<int(int)> &choose,
                   const std::function<void()> &beforeEach = {})
{
    for (int position = 1; position <= last; ++position) {
        const int choice = choose(position);
        if (beforeEach)
            beforeEach();
        if (choice == skip) {
            test.cmdannulla_Click();
        } else {
            test.cmdpulsante_Click(choice);
            test.cmdconferma_Click();
        }
    }
}

// Every position right, which ends the test.
inline void allRight(frmtest &test, const Module1 &quiz, const std::function<void()> &beforeEach = {})
{
    answer(
            test, TestRules::questionsPerTest, [&quiz](int position) { return right(quiz, position); },
            beforeEach);
}
} // namespace Answering
