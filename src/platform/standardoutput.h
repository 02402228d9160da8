// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdio>

// Where the program's standard output goes.
namespace StandardOutput {

// Writes `bytes` to `to` and flushes it. False, with the reason on the
// standard error, when they did not all arrive: a full disk or a closed
// pipe behind what the program prints is a failure the script that asked
// must see.
bool write(std::FILE *to, const QByteArray &bytes);

// Whether what the program writes there reaches anyone: a terminal, a file
// or a pipe. The Windows program has no console of its own: started from
// the Explorer, from Esegui (Windows+R), from a shortcut, or from the
// Command Prompt without ">", it has no standard output at all, and what it
// wrote would be lost. Elsewhere it always has one.
bool reachesAnyone();

} // namespace StandardOutput
