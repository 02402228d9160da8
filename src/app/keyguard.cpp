// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keyguard.h"

#include "app/guardrules.h"

KeyGuard::KeyGuard(const GuardRules &rules)
    : m_rules(rules)
{
    // Holds are counted from here; an elapsed timer that was never started gives no meaningful
    // time.
    m_clock.start();
}

bool KeyGuard::isHolding() const
{
    return m_rules.isHolding(now());
}

int KeyGuard::holdMs() const
{
    return m_rules.holdMs();
}
