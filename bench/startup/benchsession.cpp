// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsession.h"

#include "spawn.h"

#include <QDir>

#include <fcntl.h>
#include <poll.h>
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

// Starts `argv`, which writes one line (its address) to the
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
} // namespace

BenchSession::~BenchSession()
{
    Spawn::stop(m_bus);
    // The helper ends the server and the window manager, each given up to
    // five seconds, before it ends itself.
    Spawn::stop(m_displayHelper, 15000);
    if (m_helperInput >= 0)
        close(m_helperInput);
    if (!m_runtimeDir.isEmpty())
        QDir(QString::fromLocal8Bit(m_runtimeDir)).removeRecursively();
}

bool BenchSession::start(QString *error)
{
    char runtimeDir[] = "/tmp/quiz-bench-XXXXXX"; // mkdtemp makes it 0700, as the XDG rules ask
    if (mkdtemp(runtimeDir))
        m_runtimeDir = runtimeDir;
    if (!startDisplay(error))
        return false;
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
        // The program's results file and its cache go to folders of the
        // session's own, not into the user's.
        result.append("XDG_DATA_HOME=" + m_runtimeDir + "/data");
        result.append("XDG_CACHE_HOME=" + m_runtimeDir + "/cache");
    }
    return result;
}

QString BenchSession::description() const
{
    QStringList parts{QStringLiteral("Xvfb %1").arg(QString::fromLocal8Bit(m_display)),
                      QStringLiteral("openbox")};
    if (m_bus > 0)
        parts.append(QStringLiteral("a session bus"));
    return parts.join(QStringLiteral(", "));
}

// The display is the one the tests and the scripts use (scripts/x-display.sh):
// the helper writes its name once openbox manages it, and holds it until it
// is stopped or until its input, which only this process writes, closes: a
// bench_table that dies takes the display with it.
bool BenchSession::startDisplay(QString *error)
{
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        *error = QStringLiteral("no pipe to the display helper");
        return false;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        *error = QStringLiteral("no pipe from the display helper");
        return false;
    }
    m_displayHelper = Spawn::startConnected({QUIZ_X_DISPLAY, "--screen", "1280x1024x24", "--hold"},
                                            Spawn::environmentFor({}), input[0], output[1]);
    close(input[0]);
    close(output[1]);
    m_helperInput = input[1];
    QByteArray line;
    char buffer[64];
    ssize_t n = 0;
    while (m_displayHelper > 0 && !line.contains('\n') && (n = read(output[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, n);
    close(output[0]);
    m_display = line.left(line.indexOf('\n')).trimmed();
    if (!line.contains('\n') || !m_display.startsWith(':')) {
        *error = QStringLiteral("no X display (%1)").arg(QStringLiteral(QUIZ_X_DISPLAY));
        m_display.clear();
        return false;
    }
    return true;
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
