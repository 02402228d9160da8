// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Milliseconds on a clock that only goes forward: the system's monotonic
// clock, which neither a change of the date nor a time server moves, and
// which keeps counting while the program is stopped or the PC frozen. The
// test's time is read here rather than counted in timer ticks, since a
// timer held up fires once for all the ticks it missed. Tests give a
// clock of their own and move it themselves.
class SteadyClock
{
public:
    SteadyClock() { m_steady.start(); }
    virtual ~SteadyClock() = default;
    Q_DISABLE_COPY_MOVE(SteadyClock)

    virtual qint64 now() const { return m_steady.elapsed(); }

    // The one the program runs on.
    static SteadyClock &system()
    {
        static SteadyClock clock;
        return clock;
    }

private:
    QElapsedTimer m_steady;
};
