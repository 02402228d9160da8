// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// Keeps every other copy of the program out of a results file while it
// appends, for as long as it lives, through a lock file beside the file
// ("risultati.csv.lock") that copies on other PCs sharing the folder see.
// It is only ever made new (never opened again for writing, which some
// shares refuse), read, and removed. It says who holds it: the PC's name,
// the process and the time.
//
// A PC that crashed leaves its lock behind. It is old when the share's own
// clock says so: the time of a file written just now beside it, against
// the lock's own time, both set by the share. The PCs' clocks, which a lab
// may leave wrong, and their machine ids, which cloned PCs share, play no
// part.
//
// A folder where the user may write the file but not create files beside
// it (a share set up so) refuses the lock file; then holdsFile() is false,
// and the system's lock on the open file alone keeps the copies apart.
class AppendLock
{
public:
    AppendLock(const QString &lockPath, int waitMs);
    ~AppendLock();
    Q_DISABLE_COPY_MOVE(AppendLock)

    // Empty when the file is ours; otherwise why not, in Italian, with the
    // lock file, the PC that holds it and how long it has.
    const QString &problem() const { return m_problem; }
    bool holdsFile() const { return m_held; }
    // The lock file could not be written for a fault of the file system
    // (an input/output error), not a refusal.
    bool fileSystemFault() const { return m_fault; }

    // A lock older than this by the share's clock was left by a crash: an
    // append holds it for milliseconds, a slow share for a second or two.
    static constexpr int staleAfterSeconds = 30;

    // What a lock file holds, as read from the share.
    struct Holder
    {
        bool exists = false;
        QString computer; // empty when the file holds no holder (cut short by a crash)
        qint64 process = 0;
        QString token; // this copy's own, to know a lock it could not remove
        QString boot; // the holder's boot of its PC, where the system tells one
        QDateTime written; // the share's time
        QByteArray bytes;
    };
    static Holder readHolder(const QString &lockPath);
    // This copy's text for a lock file.
    static QByteArray ownText();

    // Removes the lock file at `lockPath` when a crash left it behind before
    // it was written (empty, a second old, and no process holds the
    // system's lock on it). For the toolkit's locks, kept on this PC's disk.
    static void clearStale(const QString &lockPath);

private:
    enum class Made { Yes, Exists, NoRights, Failed };
    Made make();
    bool stale(const Holder &holder);
#ifndef Q_OS_WIN
    bool refusesNewFiles() const;
#endif
    bool takeAway(const Holder &holder);

    QString m_path;
    bool m_held = false;
    bool m_fault = false;
    QString m_problem;
    // The share's clock less this PC's, once measured.
    bool m_offsetKnown = false;
    qint64 m_offsetMs = 0;
};
