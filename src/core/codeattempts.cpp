// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/codeattempts.h"

qint64 CodeAttempts::waitMs(qint64 nowMs) const
{
    if (m_wrong < wrongBeforePause)
        return 0;
    return qMax<qint64>(0, m_lastWrongMs + pauseMs - nowMs);
}

void CodeAttempts::wrong(qint64 nowMs)
{
    // A code given during the pause is not looked at, so it adds nothing.
    if (waitMs(nowMs) > 0)
        return;
    ++m_wrong;
    m_lastWrongMs = nowMs;
}

void CodeAttempts::right()
{
    m_wrong = 0;
}
