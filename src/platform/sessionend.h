// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QSocketNotifier;

// One more attempt at whatever still waits, when something outside the
// program ends it rather than the staff's "Esci": SIGTERM (a shutdown),
// SIGHUP (its terminal closed) and SIGINT (Ctrl+C) on POSIX systems, the
// desktop session's logout, and the loss of the display (the X server
// gone, when the toolkit ends the program from inside with exit()). A
// signal then ends the program with the status a shell expects (128 plus
// the signal's number); a second one of them ends it at once.
class SessionEnd
{
public:
    // Watches from now until it is destroyed; `lastAttempt` runs on the
    // program's main thread. Made once, just before the event loop starts.
    explicit SessionEnd(std::function<void()> lastAttempt);
    ~SessionEnd();
    Q_DISABLE_COPY_MOVE(SessionEnd)

private:
    std::unique_ptr<QSocketNotifier> m_signals;
};
