// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// The time the input guard gives the events it is told of, in ms: steady,
// from the clock's start. A test that places a key just inside or just
// outside the hold after a switch sets the time itself instead of waiting
// for it.
class GuardClock
{
public:
    GuardClock() { m_steady.start(); }
    virtual ~GuardClock() = default;
    Q_DISABLE_COPY_MOVE(GuardClock)

    virtual quint64 now() const { return quint64(m_steady.elapsed()); }

private:
    QElapsedTimer m_steady;
};
