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

private:
    bool lockOpenFile(int waitMs);
    void unlockOpenFile();

    QFile &m_file;
    QLockFile m_lockFile;
    bool m_fileLocked = false;
    QString m_problem;
};
