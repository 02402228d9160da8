// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Uniform single-precision numbers in [0, 1), seeded from the clock. The draw
// of the questions takes its numbers from here, so tests can feed their own.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual void seedFromClock() = 0;
    virtual float next() = 0;
};
