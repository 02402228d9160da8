// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Handing the whole run over to another of the program's executables, as
// the program does for --rapporto: the report's libraries (Qt Charts and
// the OpenGL it brings) are loaded by the report's executable alone, so
// that the start of a test maps none of them.
namespace ProcessHandover {

// The folder of the running executable, known before the application
// object exists.
QString ownFolder();

// Runs `program` in this process's place with this process's own
// arguments after the first. On Linux the process becomes it (the same
// process, standard streams and exit status), and this returns only when it
// could not. On Windows, where no process can become another, it runs it on
// the same standard streams, waits, and returns its exit status. -1 when it
// could not start; `why` then says why.
int runInstead(const QString &program, int argc, char *argv[], QString &why);

} // namespace ProcessHandover
