// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// How often, and for how long, the candidate left the test for a window that
// is not the program's own. It is fed what the window system said, in
// order: which kind of window holds the activation from when. The program's
// own windows (its screens, its boxes) are all one side; another program,
// the desktop, the task bar or no window at all is the other. Nothing counts
// before start() or after end(); between them the program is taken to hold
// the activation until told otherwise, as the candidate has just pressed a
// button of its own to get there.
class AwayTally
{
public:
    enum class Holder { Own, Other };
    struct Activation
    {
        Holder holder;
        qint64 atMs; // on a clock that never goes back
    };

    void start(qint64 atMs);
    void activated(const Activation &activation);
    // The test is over: an absence still open ends here, and counts.
    void end(qint64 atMs);

    int switches() const { return m_switches; }
    // Whole seconds, of all the absences added together.
    int secondsAway() const { return int(m_awayMs / 1000); }
    bool isAway() const { return m_running && m_away; }

private:
    void closeAbsence(qint64 atMs);

    bool m_running = false;
    bool m_away = false;
    qint64 m_awaySince = 0;
    qint64 m_awayMs = 0;
    int m_switches = 0;
};
