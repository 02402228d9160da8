// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsfile.h"

#include "platform/appendlock.h"
#include "platform/diskfiles.h"
#include "results/resultrow.h"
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
enum class Holds { Nothing, EndedLines, UnendedLine };

Holds holds(const QString &path, qint64 size)
{
    if (size == 0)
        return Holds::Nothing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Holds::EndedLines;
    if (size <= byteOrderMark.size() && file.read(size) == byteOrderMark.left(size))
        return size == byteOrderMark.size() ? Holds::Nothing : Holds::EndedLines;
    if (!file.seek(size - 1))
        return Holds::EndedLines;
    // A last line saved without its line end would have the next row glued
    // onto it.
    return file.read(1) == "\n" ? Holds::EndedLines : Holds::UnendedLine;
}

// The rows as they go into the file: guarded again, since the waiting file
// is plain text that anyone may have edited since the rows were made.
QByteArray joined(const QList<WaitingRows::Row> &rows, qsizetype count)
{
    QByteArray out;
    for (qsizetype i = 0; i < count && i < rows.size(); ++i)
        out += ResultRow::guarded(rows.at(i).text).toUtf8();
    return out;
}

// Only now is the end of the file ours. Windows knows no appending writes:
// the toolkit places the file's position at its end when it opens it,
// which another copy may have moved since, so the position is set again
// under the lock (on POSIX every write appends anyway).
bool seekToEnd(QFile &file, qint64 &before)
{
    before = file.size();
    return file.seek(before);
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

// One write of everything; the system may take only part of it (a disk
// that fills up), and then the rest is offered once more, which either
// completes the rows or tells why it cannot. Whole rows or nothing: a part
// of a row is taken back, so the file ends where it ended, and the rows
// wait for the next attempt (the note of their move finds nothing there).
QString writeWhole(QFile &file, const QByteArray &data, qint64 before, const QString &path)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    QString problem;
    if (done < data.size())
        problem = file.errorString();
    else if (!DiskFiles::reachDisk(file))
        problem = qt_error_string();
    if (!problem.isEmpty()) {
        file.resize(before);
        DiskFiles::reachDisk(file);
    } else if (before == 0) {
        DiskFiles::folderReachesDisk(path);
    }
    return problem;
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
    m_earlier.written = m_moved;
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
    if (!WaitingRows::save(m_waitingPath, waiting, problem))
        return false;
    count(waiting);
    return true;
}

void ResultsFile::count(const WaitingRows::Contents &waiting)
{
    m_kept = waiting.rowsFor(m_path).size();
}

// A move into this file that was under way when the program last stopped:
// when the file holds the moved rows' very bytes where the move began, they
// were written and only their taking out was missing; otherwise they were
// never written, and they go out again. True when the waiting rows changed.
bool ResultsFile::settleMove(WaitingRows::Contents &waiting) const
{
    const WaitingRows::Move *move = waiting.moveInto(m_path);
    if (!move)
        return false;
    const QList<WaitingRows::Row> rows = waiting.rowsFor(m_path);
    const int moved = move->rows;
    if (moved > 0 && moved <= rows.size()) {
        const QByteArray bytes = joined(rows, moved);
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && file.size() >= move->start + bytes.size()
            && file.seek(move->start) && file.read(bytes.size()) == bytes)
            waiting.takeOut(m_path, moved);
    }
    waiting.forgetMove(m_path);
    return true;
}

// The file is opened first, so that a missing folder or a refused file is
// told in the system's words; the lock then keeps every other copy of the
// program out from the size read to the flush. Rows waiting on this PC for
// this file go first, with a note of their move (see WaitingRows) so that a
// kill at any instant neither loses nor doubles one.
QString ResultsFile::appendBytes(const QByteArray &bytes)
{
    if (m_makeFolder)
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return file.errorString();
    const AppendLock lock(file, m_path + QStringLiteral(".lock"), lockWaitMs);
    if (!lock.problem().isEmpty())
        return lock.problem();
    qint64 before = 0;
    if (!seekToEnd(file, before))
        return file.errorString();

    // The waiting file's lock is taken after the results file's, always in
    // this order, so two copies on this PC never wait for each other.
    QLockFile waitingLock(m_waitingPath + QStringLiteral(".lock"));
    Taken taken;
    if (const QString problem = takeWaiting(waitingLock, taken); !problem.isEmpty())
        return problem;
    const QList<WaitingRows::Row> kept = taken.contents.rowsFor(m_path);
    const QByteArray rows = joined(kept, kept.size()) + bytes;
    const QByteArray front = prefix(holds(m_path, before), before, rows.isEmpty(), m_header);
    if (!kept.isEmpty()) {
        if (const QString problem = noteMove(taken, before + front.size(), int(kept.size()));
            !problem.isEmpty())
            return problem;
    }

    const QByteArray data = front + rows;
    const QString problem = data.isEmpty() ? QString() : writeWhole(file, data, before, m_path);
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
QString ResultsFile::noteMove(Taken &taken, qint64 start, int rows) const
{
    taken.contents.setMove({m_path, start, rows});
    QString problem;
    if (!WaitingRows::save(m_waitingPath, taken.contents, problem))
        return problem;
    taken.changed = true;
    return QString();
}
