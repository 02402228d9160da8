// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

// One more attempt at whatever still waits, when something outside the
// program ends it rather than the staff's "Esci": SIGTERM (a shutdown),
// SIGHUP (its terminal closed) and SIGINT (Ctrl+C) on POSIX systems, the
// desktop session's logout, and the loss of the display (the X server
// gone, when the toolkit ends the program from inside with exit()). A
// signal then ends the program with the status a shell expects (128 plus
// the signal's number); a second one of them ends it at once.
//
// A session manager's save (a checkpoint, or the first half of a logout)
// gets the attempt and the command that starts the program again; its
// order to end (the logout's second half) gets the attempt and ends the
// program at once with status 0, on any screen, over any box: the
// desktop waits for it, and an unfinished test ends as at a power cut.
// The program never asks the session to wait for a box.
class SessionEnd
{
public:
    // Watches from now until it is destroyed; `lastAttempt` runs on the
    // program's main thread. `restartOptions`: the options the session
    // starts the program with again (the program itself goes in front).
    // Made once, just before the event loop starts.
    explicit SessionEnd(std::function<void()> lastAttempt, QStringList restartOptions = {});
    ~SessionEnd();

    // The options a session started the program with before, when it
    // brings it back ("-session", which the toolkit reads): kept in a file
    // of the program's under the session's name, since a session manager
    // takes only a short command. Empty for any other start.
    static QStringList restoredOptions();
    Q_DISABLE_COPY_MOVE(SessionEnd)

private:
    std::unique_ptr<QSocketNotifier> m_signals;
    std::unique_ptr<QObject> m_session;
};
