// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/randomsource.h"

#include <random>

// The program's own source: a Mersenne Twister seeded from the system clock.
class ClockRandomSource final : public RandomSource
{
public:
    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 m_engine;
};
