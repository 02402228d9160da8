// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsfile.h"

#include "platform/appendlock.h"
#include "platform/diskfiles.h"
#include "platform/sharedfile.h"
#include "results/resultrow.h"
#include "results/resultsbytes.h"
#include "results/waitingrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

namespace {
const QByteArray byteOrderMark("\xEF\xBB\xBF");

// What the file holds already: nothing (or only the byte-order mark, as a
// spreadsheet may save an empty sheet), or lines, the last one ended or not.
// Told by its bytes: its first ones, and the last.
enum class Holds { Nothing, EndedLines, UnendedLine };

Holds holds(const ResultsBytes::Ends &found)
{
    if (found.end == 0)
        return Holds::Nothing;
    if (found.end <= byteOrderMark.size() && found.head == byteOrderMark.left(found.end))
        return found.end == byteOrderMark.size() ? Holds::Nothing : Holds::EndedLines;
    // A last line saved without its line end would have the next row glued
    // onto it.
    return found.last == '\n' ? Holds::EndedLines : Holds::UnendedLine;
}

// What goes in front of the rows: the byte-order mark and the header in a
// file that holds nothing yet, or the line end that a last line saved
// without one lacks.
QByteArray prefix(Holds held, qint64 before, bool noRows, const QByteArray &header)
{
    if (held == Holds::Nothing)
        return (before == 0 ? byteOrderMark : QByteArray()) + header;
    if (held == Holds::UnendedLine && !noRows)
        return "\r\n";
    return QByteArray();
}
} // namespace

struct ResultsFile::Taken
{
    WaitingRows::Contents contents;
    bool changed = false; // to be saved again
};

ResultsFile::ResultsFile(const QString &path, const QString &header, const QString &waitingPath,
                         bool makeFolder)
    : m_path(path)
    , m_header(header.toUtf8())
    , m_waitingPath(waitingPath)
    , m_makeFolder(makeFolder)
{
}

QString ResultsFile::location() const
{
    return QDir::toNativeSeparators(m_path);
}

QString ResultsFile::waitingLocation() const
{
    return QDir::toNativeSeparators(m_waitingPath);
}

QString ResultsFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/risultati.csv");
}

QString ResultsFile::write(const QString &rows)
{
    return appendBytes(rows.toUtf8());
}

// At start-up the rows an earlier session left waiting for this file go
// out too, and the staff are told what became of them.
QString ResultsFile::open()
{
    m_earlier = Earlier();
    // The folder as it is now, and whether the file is in it, is what later
    // appends hold on to: only now is a missing file made in any folder.
    notePlace(QFileInfo(m_path).absolutePath());
    m_existed = QFileInfo::exists(m_path);
    m_unsafe.clear();
    m_unsafeStays = false;
    if (m_waitingPath.isEmpty())
        return appendBytes(QByteArray());
    WaitingRows::Contents waiting;
    QString unread;
    bool read = false;
    {
        // Held only for this look: the appending below takes the results
        // file's lock before this one, as always.
        QLockFile lock(m_waitingPath + QStringLiteral(".lock"));
        AppendLock::clearStale(lock.fileName());
        if (lock.tryLock(lockWaitMs))
            WaitingRows::removeLeftovers(m_waitingPath);
        read = WaitingRows::read(m_waitingPath, waiting, unread);
    }
    m_earlier.setAside = WaitingRows::setAside(m_waitingPath);
    if (read) {
        count(waiting);
        m_earlier.found = m_kept;
        QSet<QString> others;
        for (const WaitingRows::Row &row : std::as_const(waiting.rows)) {
            if (row.file != m_path) {
                ++m_earlier.forOtherFiles;
                if (!others.contains(row.file))
                    m_earlier.otherFiles.append(QDir::toNativeSeparators(row.file));
                others.insert(row.file);
            }
        }
    }
    m_moved = 0;
    const QString problem = appendBytes(QByteArray());
    // Rows a move cut short had already put in the file, and that are only
    // taken out of the waiting file now, were written too.
    m_earlier.written
            = m_waitingPath.isEmpty() ? m_moved : qMax<qsizetype>(m_moved, m_earlier.found - m_kept);
    return problem;
}

bool ResultsFile::keep(const QStringList &rows)
{
    if (m_waitingPath.isEmpty())
        return false;
    // The data folder may have been removed while the program ran.
    QDir().mkpath(QFileInfo(m_waitingPath).absolutePath());
    QLockFile lock(m_waitingPath + QStringLiteral(".lock"));
    AppendLock::clearStale(lock.fileName());
    if (!lock.tryLock(lockWaitMs))
        return false;
    WaitingRows::Contents waiting;
    QString problem;
    if (!WaitingRows::read(m_waitingPath, waiting, problem))
        return false;
    for (const QString &row : rows)
        waiting.rows.append({m_path, row});
    noteUncertain(waiting, rows);
    if (!WaitingRows::save(m_waitingPath, waiting, problem))
        return false;
    count(waiting);
    return true;
}

void ResultsFile::count(const WaitingRows::Contents &waiting)
{
    m_kept = waiting.rowsFor(m_path).size();
}

void ResultsFile::notePlace(const QString &folder)
{
    const SharedFile::Place place = SharedFile::placeOf(folder);
    m_placeKnown = place.known;
    m_device = place.device;
}

QString ResultsFile::unreachable()
{
    return QStringLiteral("la cartella dei risultati non è raggiungibile");
}

// Where the file was when the program started: a share that went away
// leaves its bare mount point on this PC's disk (another device), or an
// empty folder where the file was; a file made there would be lost from
// sight when the share comes back. So is a share that the system's table
// of mounts puts there and that is not mounted, even at start-up. A share
// mounted again is another device too, but the file is there again: the
// rows go to it. Empty when the folder is still the one it was.
QString ResultsFile::placeProblem(const QString &folder, bool exists)
{
    if (SharedFile::shareNotMounted(folder))
        return unreachable();
    const SharedFile::Place here = SharedFile::placeOf(folder);
    if (m_placeKnown && here.known && here.device != m_device) {
        if (!exists || !m_existed)
            return unreachable();
        m_device = here.device;
    }
    if (!exists && m_existed && !m_makeFolder && ResultsBytes::folderLooksEmpty(folder))
        return unreachable();
    return QString();
}

// The lock comes first; then the file is opened, its end found by reading
// it anew, the rows written there (rows waiting on this PC for this file
// first, with a note of their move, see WaitingRows, so that a kill at any
// instant neither loses nor doubles one), flushed, and read back: they
// count only when the file gives back their very bytes.
QString ResultsFile::appendBytes(const QByteArray &bytes)
{
    m_uncertain = Uncertain();
    if (!m_unsafe.isEmpty() && m_unsafeStays)
        return m_unsafe;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (m_makeFolder)
        QDir().mkpath(folder);
    SharedFile::Writer out;
    // A missing folder, or a file where the folder should be, is told in
    // the system's words, before any lock is made there.
    if (!QFileInfo(folder).isDir()) {
        out.open(m_path, false);
        return out.problem();
    }
    if (const QString problem = placeProblem(folder, QFileInfo::exists(m_path)); !problem.isEmpty())
        return problem;
    const AppendLock lock(m_path + QStringLiteral(".lock"), lockWaitMs);
    if (!lock.problem().isEmpty())
        return lock.fileSystemFault() ? unsafe(lock.problem()) : lock.problem();
    const bool exists = QFileInfo::exists(m_path);
    if (const QString problem = placeProblem(folder, exists); !problem.isEmpty())
        return problem;
    if (!out.open(m_path, true))
        return refused(out);
    // The share may have gone from its mount point between that look and
    // the open: a file the open made then is on this PC's own disk.
    if (const SharedFile::Place now = SharedFile::placeOf(folder);
        m_placeKnown && now.known && now.device != m_device) {
        if (QFileInfo(m_path).size() == 0)
            QFile::remove(m_path);
        return unreachable();
    }
    if (!lock.holdsFile() && !out.lock(lockWaitMs))
        return QStringLiteral("il file è occupato da un'altra copia del programma (%1)")
                .arg(QDir::toNativeSeparators(m_path));
    out.forgetCachedSize();
    const ResultsBytes::Ends found = ResultsBytes::ends(m_path);
    if (!found.problem.isEmpty())
        return found.problem;
    const qint64 before = found.end;
    if (!m_placeKnown)
        notePlace(folder);
    m_existed = true;

    // The waiting file's lock is taken after the results file's, always in
    // this order, so two copies on this PC never wait for each other.
    QLockFile waitingLock(m_waitingPath + QStringLiteral(".lock"));
    Taken taken;
    if (const QString problem = takeWaiting(waitingLock, taken); !problem.isEmpty())
        return problem;
    const QList<WaitingRows::Row> kept = taken.contents.rowsFor(m_path);
    const QByteArray moving = joined(kept, kept.size());
    const QByteArray rows = moving + bytes;
    const QByteArray front = prefix(holds(found), before, rows.isEmpty(), m_header);
    if (!kept.isEmpty()) {
        if (const QString problem
            = noteMove(taken, before + front.size(), int(kept.size()), fingerprint(moving));
            !problem.isEmpty())
            return problem;
    }

    const QByteArray data = front + rows;
    const QString problem = data.isEmpty() ? QString() : writeVerified(out, data, before);
    // Written, perhaps: the new rows, which wait once this returns, join
    // the note of the move (see keep()).
    if (!problem.isEmpty() && !bytes.isEmpty())
        m_uncertain = {true, before + front.size(), int(kept.size()), rows, bytes};
    if (problem.isEmpty() && !kept.isEmpty()) {
        taken.contents.takeOut(m_path, int(kept.size()));
        taken.contents.forgetMove(m_path);
        m_moved += kept.size();
    }
    if (taken.changed) {
        // Should this fail, the note of the move is still there, and the
        // next attempt finds the rows in the file and takes them out.
        QString unsaved;
        WaitingRows::save(m_waitingPath, taken.contents, unsaved);
    }
    count(taken.contents);
    return problem;
}

// One write of everything at `before`, flushed. A write the system takes
// only part of (a full disk) is taken back, so the file ends where it
// ended; the rows wait for the next attempt (the note of their move finds
// nothing there). Then the bytes are read back through a file opened anew.
// Bytes that do not come back as written are taken back only when nothing
// but bytes of ours follows the end found: what is there may be another
// PC's. A read-back that cannot be made at all (the server gone) proves
// nothing either way; the rows wait, and are looked for before they go out
// again.
QString ResultsFile::writeVerified(SharedFile::Writer &out, const QByteArray &data, qint64 before)
{
    if (!out.writeAt(before, data) || !out.reachDisk()) {
        out.resize(before);
        out.reachDisk();
        return refused(out);
    }
    if (before == 0)
        DiskFiles::folderReachesDisk(m_path);
    bool failed = false;
    if (ResultsBytes::readAt(m_path, before, data.size(), &failed) == data)
        return QString();
    if (failed)
        return unsafe(QStringLiteral("riletto subito dopo, il file non ha risposto"));
    const QByteArray rest = ResultsBytes::readAt(m_path, before, data.size() + 1, &failed);
    if (!failed && !rest.isEmpty() && rest.size() < data.size() && data.startsWith(rest)) {
        out.resize(before);
        out.reachDisk();
    }
    m_unsafeStays = true;
    return unsafe(QStringLiteral("riletto subito dopo, il file non contiene quello che vi è stato scritto"));
}

QString ResultsFile::refused(const SharedFile::Writer &out)
{
    return out.fileSystemFault() ? unsafe(out.problem()) : out.problem();
}

QString ResultsFile::unsafe(const QString &why)
{
    m_unsafe = QStringLiteral("il file %1 non si può scrivere in modo sicuro: %2")
                       .arg(QDir::toNativeSeparators(m_path), why);
    return m_unsafe;
}

// The rows waiting on this PC, with the lock that keeps them ours held in
// `lock`, and any move a kill cut short settled. A waiting file that
// cannot be read, nor put aside, is left alone, and keeps nothing from
// the rows for this file.
QString ResultsFile::takeWaiting(QLockFile &lock, Taken &taken) const
{
    if (m_waitingPath.isEmpty()
        || (!QFileInfo::exists(m_waitingPath) && !QFileInfo(m_waitingPath).isSymLink()))
        return QString();
    AppendLock::clearStale(lock.fileName());
    if (!lock.tryLock(lockWaitMs))
        return QStringLiteral("il file %1 è occupato da un'altra copia del programma")
                .arg(QDir::toNativeSeparators(m_waitingPath));
    QString unreadable;
    if (!WaitingRows::read(m_waitingPath, taken.contents, unreadable)) {
        taken.contents = WaitingRows::Contents();
        return QString();
    }
    taken.changed = settleMove(taken.contents);
    return QString();
}

// The note of the move goes to the disk before the first of the rows does.
QString ResultsFile::noteMove(Taken &taken, qint64 start, int rows, const QString &check) const
{
    taken.contents.setMove({m_path, start, rows, check});
    QString problem;
    if (!WaitingRows::save(m_waitingPath, taken.contents, problem))
        return problem;
    taken.changed = true;
    return QString();
}
