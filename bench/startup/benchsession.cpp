// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsession.h"

#include "spawn.h"

#include <QDir>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
bool hasProgram(const char *name)
{
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray &dir : path.split(':')) {
        if (!dir.isEmpty() && access((dir + '/' + name).constData(), X_OK) == 0)
            return true;
    }
    return false;
}

// Starts `argv`, which writes one line (its display or address) to the
// descriptor named by "{fd}" among its arguments, and returns that line.
QByteArray startAndReadLine(QByteArrayList argv, const QByteArrayList &environment, pid_t *child)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    for (QByteArray &arg : argv)
        arg.replace("{fd}", QByteArray::number(fds[1]));
    *child = Spawn::start(argv, environment, fds[1]);
    close(fds[1]);
    QByteArray line;
    pollfd reader{fds[0], POLLIN, 0};
    while (*child > 0 && !line.contains('\n') && poll(&reader, 1, 10000) > 0) {
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, n);
    }
    close(fds[0]);
    return line.contains('\n') ? line.left(line.indexOf('\n')).trimmed() : QByteArray();
}

// Whether a window manager has taken the display's first screen, as every
// ICCCM window manager announces by owning the selection WM_S0.
bool windowManagerRunning(xcb_connection_t *connection)
{
    const char name[] = "WM_S0";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return running;
}
} // namespace

BenchSession::~BenchSession()
{
    Spawn::stop(m_bus);
    Spawn::stop(m_windowManager);
    Spawn::stop(m_server);
    if (!m_runtimeDir.isEmpty())
        QDir(QString::fromLocal8Bit(m_runtimeDir)).removeRecursively();
}

bool BenchSession::start(QString *error)
{
    char runtimeDir[] = "/tmp/quiz-bench-XXXXXX"; // mkdtemp makes it 0700, as the XDG rules ask
    if (mkdtemp(runtimeDir))
        m_runtimeDir = runtimeDir;
    if (!startServer(error))
        return false;
    startWindowManager();
    startBus();
    return true;
}

QByteArrayList BenchSession::environment() const
{
    QByteArrayList result{"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb"};
    if (!m_busAddress.isEmpty())
        result.append("DBUS_SESSION_BUS_ADDRESS=" + m_busAddress);
    if (!m_runtimeDir.isEmpty()) {
        result.append("XDG_RUNTIME_DIR=" + m_runtimeDir);
        // The program's results file goes to a folder of the session's own,
        // not into the user's data.
        result.append("XDG_DATA_HOME=" + m_runtimeDir + "/data");
    }
    return result;
}

QString BenchSession::description() const
{
    QStringList parts{QStringLiteral("Xvfb %1").arg(QString::fromLocal8Bit(m_display))};
    if (m_windowManager > 0)
        parts.append(QStringLiteral("openbox"));
    if (m_bus > 0)
        parts.append(QStringLiteral("a session bus"));
    return parts.join(QStringLiteral(", "));
}

// The server picks a free display number itself and writes it to a pipe.
bool BenchSession::startServer(QString *error)
{
    if (!hasProgram("Xvfb")) {
        *error = QStringLiteral("Xvfb not found (Debian: apt-get install xvfb)");
        return false;
    }
    const QByteArray number = startAndReadLine(
            {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
            Spawn::environmentFor({}), &m_server);
    if (number.isEmpty()) {
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    m_display = ':' + number;
    return true;
}

void BenchSession::startWindowManager()
{
    if (!hasProgram("openbox"))
        return;
    xcb_connection_t *connection = xcb_connect(m_display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_windowManager = Spawn::start({"openbox", "--sm-disable"}, Spawn::environmentFor(environment()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_windowManager > 0 && !windowManagerRunning(connection)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!windowManagerRunning(connection)) {
        Spawn::stop(m_windowManager);
        m_windowManager = -1;
    }
    xcb_disconnect(connection);
}

void BenchSession::startBus()
{
    if (!hasProgram("dbus-daemon"))
        return;
    m_busAddress = startAndReadLine({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"},
                                    Spawn::environmentFor(environment()), &m_bus);
    if (m_busAddress.isEmpty()) {
        Spawn::stop(m_bus);
        m_bus = -1;
    }
}
