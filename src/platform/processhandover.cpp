// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processhandover.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QStringList>

#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <vector>
#endif

namespace ProcessHandover {

QString ownFolder()
{
#ifdef Q_OS_WIN
    constexpr DWORD room = MAX_PATH * 4;
    wchar_t path[room];
    const DWORD n = GetModuleFileNameW(nullptr, path, room);
    // A path that does not fit is cut and the call returns the buffer's size, so n equal to room
    // means a truncated path, not a usable one.
    if (n == 0 || n >= room)
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(n))).absolutePath();
#else
    // Links followed, as the toolkit finds the program's folder.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#endif
}

int runInstead(const QString &program, int argc, char *argv[], QString &why)
{
#ifdef Q_OS_WIN
    // The arguments as Windows gave them, whatever the code page.
    int n = 0;
    wchar_t **words = CommandLineToArgvW(GetCommandLineW(), &n);
    QStringList arguments;
    // Word 0 is this program's own name; QProcess puts the child's in front itself.
    for (int i = 1; i < n; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    LocalFree(words);
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start(program, arguments);
    // -1 waits without a limit, in place of the default 30 seconds.
    if (!child.waitForStarted(-1)) {
        why = child.errorString();
        return -1;
    }
    child.waitForFinished(-1);
    // The exit code means something only after a normal exit; a crash is reported as 1, apart from
    // the -1 of a failed start.
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
#else
    // Must outlive execv: words[0] points into its buffer.
    const QByteArray path = QFile::encodeName(program);
    std::vector<char *> words(argv, argv + argc);
    // execv finds the end of the list by this null: with argc 2 the list becomes path, argv[1],
    // null.
    words.push_back(nullptr);
    words[0] = const_cast<char *>(path.constData());
    ::execv(path.constData(), words.data());
    why = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
#endif
}

} // namespace ProcessHandover
