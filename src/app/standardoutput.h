// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdio>

namespace StandardOutput {

// Writes `bytes` to `to` and flushes it. False, with the reason on the
// standard error, when they did not all arrive: a full disk or a closed
// pipe behind what the program prints is a failure the script that asked
// must see.
bool write(std::FILE *to, const QByteArray &bytes);

} // namespace StandardOutput
