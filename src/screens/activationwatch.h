// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/awaytally.h"

#include <QElapsedTimer>
#include <QObject>

class QWindow;
struct Module1;

// Watches, while a test runs, which window holds the activation, and keeps
// the quiz state's count of switches away and seconds away up to date. Any
// window of the program counts as its own: the screens, their boxes. Where
// the window system does not tell a program that it lost the activation
// (Wayland, the offscreen platform), both stay -1, which the results row
// shows as empty cells rather than as a false 0.
class ActivationWatch : public QObject
{
    Q_OBJECT

public:
    ActivationWatch(Module1 &quiz, QObject *parent);

    // X11 and Windows tell; a Wayland compositor keeps it from clients.
    static bool canSee();

    void start();
    void end();
    bool isAway() const { return m_tally.isAway(); }

Q_SIGNALS:
    // The activation went to a window that is not the program's.
    void left();

private:
    void focusWindowChanged(QWindow *window);
    void publish();

    Module1 &m_quiz;
    AwayTally m_tally;
    QElapsedTimer m_clock;
    QMetaObject::Connection m_watching;
    // What of the tally is already in the state: a test taken up again
    // after an interruption starts from the figures it had.
    int m_publishedSwitches = 0;
    int m_publishedSeconds = 0;
};
