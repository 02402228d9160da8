// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program's standard output goes.
namespace StandardOutput {

// Whether what the program writes there reaches anyone: a terminal, a file
// or a pipe. The Windows program has no console of its own: started from
// the Explorer, from Esegui (Windows+R), from a shortcut, or from the
// Command Prompt without ">", it has no standard output at all, and what it
// wrote would be lost. Elsewhere it always has one.
bool reachesAnyone();

} // namespace StandardOutput
