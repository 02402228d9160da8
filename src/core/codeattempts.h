// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The staff's code on "Esci": after five wrong codes in a row, a minute's
// pause before another is even looked at, and again after each wrong one
// after it, until the right one is given. Times are on a clock that never
// goes back.
class CodeAttempts
{
public:
    static constexpr int wrongBeforePause = 5;
    static constexpr qint64 pauseMs = 60000;

    // How long until a code may be tried; 0 when it may now.
    qint64 waitMs(qint64 nowMs) const;
    void wrong(qint64 nowMs);
    void right();

    int wrongInARow() const { return m_wrong; }

private:
    int m_wrong = 0;
    qint64 m_lastWrongMs = 0;
};
