// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clockrandomsource.h"

#include <chrono>

void ClockRandomSource::seedFromClock()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{std::uint32_t(ticks), std::uint32_t(std::uint64_t(ticks) >> 32)};
    m_engine.seed(seed);
}

float ClockRandomSource::next()
{
    // The top 24 bits are exact in a float and never round up to 1.
    return float(m_engine() >> 8) * 0x1p-24f;
}
