// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sessionend.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
// Set while a SessionEnd lives: a handler that runs after main() has
// returned finds nothing to do, and touches nothing that is gone.
std::function<void()> *attempt = nullptr;

void lastAttempt()
{
    if (attempt)
        (*attempt)();
}

// exit() runs this when the toolkit ends the program from inside, as it
// does when the X connection breaks ("The X11 connection broke"): the
// application and everything main() made still exist then. Registered
// just before the event loop, it runs ahead of the toolkit's own clean-up
// of whatever it had made by then.
void atExit()
{
    lastAttempt();
}

#ifdef Q_OS_UNIX
// A signal handler may do almost nothing: it writes the signal's number
// into a pipe, which the event loop reads on the main thread. The next one
// of these signals takes the system's course and ends the program at once.
int signalPipe[2] = {-1, -1};
const int watched[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    std::signal(number, SIG_DFL);
    errno = saved;
}

bool watchSignals()
{
    if (signalPipe[0] < 0) {
        if (::pipe(signalPipe) != 0)
            return false;
        for (int fd : signalPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : watched)
        ::sigaction(number, &action, nullptr);
    return true;
}

void ignoreSignals()
{
    for (int number : watched)
        std::signal(number, SIG_DFL);
}
#endif
} // namespace

SessionEnd::SessionEnd(std::function<void()> last)
{
    attempt = new std::function<void()>(std::move(last));
    static const bool registered = std::atexit(atExit) == 0;
    Q_UNUSED(registered);

#if QT_CONFIG(sessionmanager)
    // The desktop asks before the logout; the session's own signal, if it
    // sends one after, comes through the pipe below.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                         [](QSessionManager &) { lastAttempt(); });
#endif

#ifdef Q_OS_UNIX
    if (watchSignals()) {
        m_signals = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_signals.get(), &QSocketNotifier::activated, m_signals.get(), [] {
            char byte = 0;
            if (::read(signalPipe[0], &byte, 1) != 1)
                return;
            lastAttempt();
            // Every event loop ends, a message box's included.
            QCoreApplication::exit(128 + byte);
        });
    }
#endif
}

SessionEnd::~SessionEnd()
{
#ifdef Q_OS_UNIX
    ignoreSignals();
#endif
    delete attempt;
    attempt = nullptr;
}
