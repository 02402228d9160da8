// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>

// quiz-informatica --imposta-codice: sets or changes the staff's code. At a
// terminal it asks twice without showing it; otherwise it reads the first
// line of standard input, as a script gives it. Returns the exit status.
namespace CodeCommand {

int run(const QString &path, std::FILE *out, std::FILE *err);

// The Italian of a kiosk that cannot start for want of a usable code.
QString howToSet();

} // namespace CodeCommand
