// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The results file as it is on the disk or the share, read each time
// through a file opened anew: a network file system tells an open file's
// size from what it saw when it opened it, and may give the size of an
// old cache, but it reads what is there.
namespace ResultsBytes {

struct Ends
{
    qint64 end = 0; // where the next byte goes
    QByteArray head; // the first bytes, up to a byte-order mark's worth
    char last = 0; // the last byte, when there is one
    QString problem; // the system's reason when the file could not be read
};

// Where the file ends, found by reading past the size the system gives
// until nothing more comes.
Ends ends(const QString &path);

// `n` bytes from `offset`, fewer where the file ends first. `failed`, when
// given, tells a file that could not be opened or read (an input/output
// error: a server gone away) from one that ends early.
QByteArray readAt(const QString &path, qint64 offset, qint64 n, bool *failed = nullptr);

// Whether the file holds `bytes` at `offset`, or anywhere in it.
bool holdsAt(const QString &path, qint64 offset, const QByteArray &bytes);
bool holdsAnywhere(const QString &path, const QByteArray &bytes);

// Nothing in the folder but the program's own lock files: what a share's
// bare mount point, or a share that answers with an empty folder, looks
// like.
bool folderLooksEmpty(const QString &folder);

} // namespace ResultsBytes
