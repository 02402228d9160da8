// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

class QFile;

// Keeps every other copy of the program out of a results file while it
// appends, for as long as it lives. Two locks: the lock file beside the
// results file, which copies on other PCs sharing the folder see, and the
// system's own lock on the open file. A folder where the user may write
// the file but not create files beside it (a share set up so) refuses the
// lock file; then the system's lock alone keeps the copies apart, as every
// copy takes it, with the lock file or without.
class AppendLock
{
public:
    AppendLock(QFile &file, const QString &lockPath, int waitMs);
    ~AppendLock();
    Q_DISABLE_COPY_MOVE(AppendLock)

    // Empty when the file is ours; otherwise why not, in Italian.
    const QString &problem() const { return m_problem; }

    // Removes the lock file at `lockPath` when a crash left it behind before
    // it was written (empty, and no process holds the system's lock on it),
    // which the toolkit's own lock would wait out for half a minute. One that
    // names its holder is the toolkit's to judge.
    static void clearStale(const QString &lockPath);

private:
    bool lockOpenFile(int waitMs);
    void unlockOpenFile();

    QFile &m_file;
    QLockFile m_lockFile;
    bool m_fileLocked = false;
    QString m_problem;
};
