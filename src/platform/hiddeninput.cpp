// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hiddeninput.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace HiddenInput {

namespace {
// Bytes up to the end of the line; nothing at the end of input before any,
// or past the longest line.
std::optional<QByteArray> bytesOfLine(std::FILE *in)
{
    QByteArray line;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() == longestLine)
            return std::nullopt;
        line.append(char(c));
    }
    if (!any)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}
} // namespace

#ifdef Q_OS_WIN

bool fromTerminal()
{
    // A program of the windowing subsystem has no standard input at all
    // unless one was redirected to it.
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    return in == nullptr || in == INVALID_HANDLE_VALUE || GetFileType(in) == FILE_TYPE_UNKNOWN
            || GetFileType(in) == FILE_TYPE_CHAR;
}

std::optional<QString> askHidden(const QString &prompt)
{
    if (!GetConsoleWindow() && !AttachConsole(ATTACH_PARENT_PROCESS))
        AllocConsole();
    const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE)
        return std::nullopt;
    DWORD written = 0;
    WriteConsoleW(out, reinterpret_cast<const wchar_t *>(prompt.utf16()), DWORD(prompt.size()), &written,
                  nullptr);
    DWORD mode = 0;
    GetConsoleMode(in, &mode);
    SetConsoleMode(in, (mode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    QString line;
    bool ended = false;
    bool tooLong = false;
    for (;;) {
        wchar_t c = 0;
        DWORD read = 0;
        if (!ReadConsoleW(in, &c, 1, &read, nullptr) || read == 0) {
            ended = line.isEmpty();
            break;
        }
        if (c == L'\n')
            break;
        if (c == L'\r')
            continue;
        if (line.size() == longestLine)
            tooLong = true;
        else
            line.append(QChar(c));
    }
    SetConsoleMode(in, mode);
    WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
    CloseHandle(in);
    CloseHandle(out);
    if (ended || tooLong)
        return std::nullopt;
    return line;
}

#else

bool fromTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

namespace {
// The terminal as it was, for Ctrl+C in the middle of the code: the
// person's shell must not be left without echo.
termios shown{};

extern "C" void restoreAndStop(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &shown);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

std::optional<QString> askHidden(const QString &prompt)
{
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        shown = saved;
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(signal, restoreAndStop);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // Enter still shows as the end of the line.
        quiet.c_lflag |= tcflag_t(ECHONL);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &quiet);
    }
    // The prompt only once nothing typed shows any more; what was typed
    // ahead is kept, not thrown away.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    const std::optional<QByteArray> line = bytesOfLine(stdin);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(signal, SIG_DFL);
    }
    if (!line)
        return std::nullopt;
    return QString::fromLocal8Bit(*line);
}

#endif

std::optional<QString> readLine()
{
    const std::optional<QByteArray> line = bytesOfLine(stdin);
    if (!line)
        return std::nullopt;
    return QString::fromLocal8Bit(*line);
}

} // namespace HiddenInput
