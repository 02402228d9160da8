// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

class GuardRules;

// The input guard's clock, and its hold on keys as the rest of the program
// asks about it: whether a key pressed now would be held back if it acts
// on a control (see GuardRules).
class KeyGuard
{
public:
    explicit KeyGuard(const GuardRules &rules);

    // The time, in ms, that the guard gives the events it is told of.
    quint64 now() const { return quint64(m_clock.elapsed()); }
    bool isHolding() const;
    int holdMs() const;

private:
    const GuardRules &m_rules;
    QElapsedTimer m_clock;
};
