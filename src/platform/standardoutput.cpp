// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/standardoutput.h"

#include <QtGlobal>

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
