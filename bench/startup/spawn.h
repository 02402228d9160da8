// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <sys/types.h>

// Starting the measured programs and the display's helpers: posix_spawn, so
// the time from the call to the child's first instruction is as short and as
// even as the system allows.
namespace Spawn {

// The environment of this process with the platform choices
// (QT_QPA_PLATFORM, WAYLAND_DISPLAY) taken out and `session` ("NAME=value"
// each: DISPLAY, the session bus...) put in, so every child runs in that
// session.
QByteArrayList environmentFor(const QByteArrayList &session);

// Starts `argv[0]` (searched in PATH) with `environment`, its output thrown
// away; the file descriptor `keepFd`, if not -1, stays open in the child.
// Returns the child's id, or -1.
pid_t start(const QByteArrayList &argv, const QByteArrayList &environment, int keepFd = -1);

// Starts `argv[0]` (searched in PATH) with `environment`, reading from
// `input` and writing to `output`, its errors on this process's standard
// error. Returns the child's id, or -1.
pid_t startConnected(const QByteArrayList &argv, const QByteArrayList &environment, int input, int output);

// Ends a child started here with TERM, or KILL once it has had
// `graceMilliseconds`, and collects it.
void stop(pid_t child, int graceMilliseconds = 1000);

} // namespace Spawn
