// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standardoutput.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

bool StandardOutput::reachesAnyone()
{
#ifdef Q_OS_WIN
    // A program of the GUI subsystem gets a handle only where its starter
    // passed one: ">" in the Command Prompt, a pipe from a script.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    return out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
#else
    return true;
#endif
}

bool StandardOutput::write(std::FILE *to, const QByteArray &bytes)
{
    const bool written
            = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to) == std::size_t(bytes.size());
    if (std::fflush(to) == 0 && written)
        return true;
    std::fprintf(stderr, "Impossibile scrivere sull'uscita standard: %s\n", qPrintable(qt_error_string(errno)));
    return false;
}
