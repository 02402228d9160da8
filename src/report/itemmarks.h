// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The marks of one question, as the scoring gives them: the report reads
// them from Punteggio::calcola itself, so they change where the scoring
// does and nowhere else.
namespace ItemMarks {

struct Marks
{
    int right = 0;
    int wrong = 0;
    int skipped = 0;
};

const Marks &marks();

} // namespace ItemMarks
