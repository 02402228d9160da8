// SPDX-License-Identifier: GPL-3.0-or-later
#include "spawn.h"

#include <QList>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Builds the environment for child processes, launches them through posix_spawnp and ends them.
// Both start functions only describe the child's descriptors as file actions, then hand these to
// one shared helper that launches and releases them. No record of the children is kept, so the
// caller holds the returned id and has to see that the child is collected, by stop() or by a wait
// of its own.
extern char **environ;

namespace {
// NUL-terminated pointers into `strings`, which must outlive them.
QList<char *> pointers(const QByteArrayList &strings)
{
    QList<char *> result;
    for (const QByteArray &s : strings)
        result.append(const_cast<char *>(s.constData()));
    // The null entry is how posix_spawnp finds the end of both lists.
    result.append(nullptr);
    return result;
}
} // namespace

QByteArrayList Spawn::environmentFor(const QByteArrayList &session)
{
    // The prefix compared includes the equals sign: a session entry "DISPLAY=:9" replaces
    // "DISPLAY=:0" but leaves "DISPLAYS=2". Each entry must contain one, since without it the
    // prefix is empty and matches every variable.
    const auto replaced = [&session](const QByteArray &variable) {
        if (variable.startsWith("QT_QPA_PLATFORM=") || variable.startsWith("WAYLAND_DISPLAY="))
            return true;
        for (const QByteArray &s : session) {
            if (variable.startsWith(s.left(s.indexOf('=') + 1)))
                return true;
        }
        return false;
    };
    QByteArrayList result;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        if (!replaced(variable))
            result.append(variable);
    }
    // Only inherited variables are filtered, so a QT_QPA_PLATFORM given in the session itself
    // reaches the child.
    return result + session;
}

namespace {
// Starts `argv` with `actions` on its descriptors, then frees them; -1 when
// it could not start.
pid_t spawn(const QByteArrayList &argv, const QByteArrayList &environment,
            posix_spawn_file_actions_t *actions)
{
    // `argv` needs at least the program's name, as its first entry is also the file to launch.
    QList<char *> args = pointers(argv);
    QList<char *> env = pointers(environment);
    pid_t child = -1;
    // The call returns an error number instead of setting errno, and leaves the id unspecified on
    // failure, hence the reset to -1.
    if (posix_spawnp(&child, args.first(), actions, nullptr, args.data(), env.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(actions);
    return child;
}
} // namespace

pid_t Spawn::start(const QByteArrayList &argv, const QByteArrayList &environment, int keepFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0) {
        // Clear close-on-exec on the descriptor by duplicating it onto itself.
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);
    }
    return spawn(argv, environment, &actions);
}

pid_t Spawn::startConnected(const QByteArrayList &argv, const QByteArrayList &environment, int input,
                            int output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in order, so `output` must not be descriptor 0, which the first one has already
    // replaced.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    return spawn(argv, environment, &actions);
}

void Spawn::stop(pid_t child, int graceMilliseconds)
{
    // A failed start's -1 may be passed in; given to kill(), it would signal every process this
    // one may signal, and 0 its whole process group.
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    // Polls every 10 ms, 100 times for the default 1000; a grace below 10 goes straight to KILL.
    for (int i = 0; i < graceMilliseconds / 10; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    // KILL cannot be caught, so this wait can block until the child is collected.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
