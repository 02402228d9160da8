// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sessionend.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cstdlib>
#include <utility>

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

#if QT_CONFIG(sessionmanager)
// The options of a session's program, kept under the session's own name
// ("<id>_<key>"), as KDE's programs keep theirs: xsm cannot restart a
// command of more than about 233 characters, and the program's whole paths
// with a stick's and a question file's go past that.
QString sessionFile(const QString &name)
{
    // A name from the command line: never a path.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/sessioni/")
            + name;
}

bool keep(const QString &path, const QStringList &options)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonArray::fromStringList(options)).toJson(QJsonDocument::Compact));
    return file.commit();
}
#endif

// Every order to end the program that comes as the application's Quit
// event: a session manager's "die" at a logout (which the toolkit turns
// into one, to close every window first), and the program's own end from
// the cover, which has asked its questions already. The windows are
// not asked: a screen would go back to the cover, or stay, and the desktop
// would wait for ever. A box open at that moment closes with the event
// loop, answering nothing.
class QuitWatch final : public QObject
{
public:
    explicit QuitWatch(QStringList restartOptions)
        : m_restartOptions(std::move(restartOptions))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees every event of every object: the
        // type is looked at first.
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        lastAttempt();
        QCoreApplication::exit(0);
        return true;
    }

#if QT_CONFIG(sessionmanager)
    // A checkpoint or a logout's save, whichever of the two requests the
    // session's kind of save brings (a "global" save only the first, a
    // "local" one, as xsm's on SIGTERM, only the second): the rows get
    // their attempt, and the session the command line that brings the
    // program back as it was started. Nothing asks for the user's attention
    // (allowsInteraction() is never called), so no box holds the logout.
    void save(QSessionManager &manager) const
    {
        lastAttempt();
        QStringList command{QCoreApplication::applicationFilePath()};
        // The session knows the program again by its name when it restarts
        // it, and the program its options by the same name; with no name to
        // keep them under, they go on the command line.
        const QString name = manager.sessionId().isEmpty()
                ? QString()
                : manager.sessionId() + u'_' + manager.sessionKey();
        const QString kept = sessionFile(name);
        if (!name.isEmpty() && (m_restartOptions.isEmpty() || keep(kept, m_restartOptions))) {
            command += {QStringLiteral("-session"), name};
            if (!m_restartOptions.isEmpty())
                manager.setDiscardCommand({QStringLiteral("rm"), QStringLiteral("-f"), kept});
        } else {
            command += m_restartOptions;
            if (!name.isEmpty())
                command += {QStringLiteral("-session"), name};
        }
        manager.setRestartCommand(command);
    }
#endif

private:
    QStringList m_restartOptions;
};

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

SessionEnd::SessionEnd(std::function<void()> last, QStringList restartOptions)
{
    attempt = new std::function<void()>(std::move(last));
    static const bool registered = std::atexit(atExit) == 0;
    Q_UNUSED(registered);

    auto *watch = new QuitWatch(std::move(restartOptions));
    m_session.reset(watch);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(watch);
#if QT_CONFIG(sessionmanager)
    // The desktop asks before the logout; the session's own signal, if it
    // sends one after, comes through the pipe below.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, watch,
                         [watch](QSessionManager &manager) { watch->save(manager); });
        QObject::connect(app, &QGuiApplication::saveStateRequest, watch,
                         [watch](QSessionManager &manager) { watch->save(manager); });
    }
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

QStringList SessionEnd::restoredOptions()
{
#if QT_CONFIG(sessionmanager)
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || !app->isSessionRestored())
        return {};
    QFile file(sessionFile(app->sessionId() + u'_' + app->sessionKey()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList options;
    for (const QJsonValue &word : QJsonDocument::fromJson(file.read(64 * 1024)).array())
        options.append(word.toString());
    return options;
#else
    return {};
#endif
}

SessionEnd::~SessionEnd()
{
    m_session.reset();
#ifdef Q_OS_UNIX
    ignoreSignals();
#endif
    delete attempt;
    attempt = nullptr;
}
