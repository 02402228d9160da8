// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/awaytally.h"

void AwayTally::start(qint64 atMs)
{
    *this = AwayTally();
    m_running = true;
    m_awaySince = atMs;
}

void AwayTally::activated(const Activation &activation)
{
    if (!m_running)
        return;
    const bool away = activation.holder == Holder::Other;
    if (away == m_away)
        return;
    if (away) {
        ++m_switches;
        m_awaySince = activation.atMs;
    } else {
        closeAbsence(activation.atMs);
    }
    m_away = away;
}

void AwayTally::end(qint64 atMs)
{
    if (!m_running)
        return;
    if (m_away)
        closeAbsence(atMs);
    m_away = false;
    m_running = false;
}

void AwayTally::closeAbsence(qint64 atMs)
{
    // A record out of order must not take time back off what was seen.
    m_awayMs += qMax<qint64>(0, atMs - m_awaySince);
}
