// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QSet>

class QKeyEvent;

// Decides which key events reach the program. Two kinds never do:
// - a key held down: its auto-repeated presses would answer the box that
//   its first press opened, or press whatever button takes the focus next;
//   only a text box gets them, for the editing keys, so a held Backspace
//   still deletes;
// - a key that comes within a moment of a screen or box appearing or going:
//   the candidate pressed it for what was on view before (a second Enter on
//   "Sì", a key still on its way when the time ran out).
// A key whose press was dropped has its release dropped too.
class KeyGuard
{
public:
    explicit KeyGuard(int holdMs);

    // A screen or box came or went: keys are dropped for the next holdMs.
    void restart();
    bool isHolding() const;
    int holdMs() const { return m_holdMs; }

    // Whether `event` (a key press, release or shortcut override) may act.
    // `toTextBox`: the focus is in a text box, where held keys edit text.
    bool admits(const QKeyEvent &event, bool toTextBox);

private:
    bool repeats(const QKeyEvent &event) const;

    QElapsedTimer m_sinceSwitch;
    int m_holdMs;
    // The last release, by its key and the window system's time: a held key
    // repeats as a release and a press of one same moment.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
    QSet<int> m_droppedPresses; // keys still down whose press was dropped
};
