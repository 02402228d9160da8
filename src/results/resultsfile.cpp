// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsfile.h"

#include "platform/appendlock.h"
#include "platform/diskfiles.h"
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

QByteArray joined(const QList<WaitingRows::Row> &rows, qsizetype count)
{
    QByteArray out;
    for (qsizetype i = 0; i < count && i < rows.size(); ++i)
        out += rows.at(i).text.toUtf8();
    return out;
}
} // namespace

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
    WaitingRows::Contents waiting;
    QString unread;
    if (!m_waitingPath.isEmpty() && WaitingRows::read(m_waitingPath, waiting, unread)) {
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

    // Only now is the end of the file ours. Windows knows no appending
    // writes: the toolkit places the file's position at its end when it
    // opens it, which another copy may have moved since, so the position is
    // set again under the lock (on POSIX every write appends anyway).
    const qint64 before = file.size();
    if (!file.seek(before))
        return file.errorString();
    const Holds held = holds(m_path, before);

    // The waiting file's lock is taken after the results file's, always in
    // this order, so two copies on this PC never wait for each other.
    WaitingRows::Contents waiting;
    QLockFile waitingLock(m_waitingPath + QStringLiteral(".lock"));
    bool waitingChanged = false;
    if (!m_waitingPath.isEmpty() && QFile::exists(m_waitingPath)) {
        if (!waitingLock.tryLock(lockWaitMs))
            return QStringLiteral("il file %1 è occupato da un'altra copia del programma")
                    .arg(QDir::toNativeSeparators(m_waitingPath));
        QString problem;
        if (!WaitingRows::read(m_waitingPath, waiting, problem))
            return problem;
        waitingChanged = settleMove(waiting);
    }
    const QList<WaitingRows::Row> kept = waiting.rowsFor(m_path);
    QByteArray data = joined(kept, kept.size()) + bytes;

    QByteArray prefix;
    if (held == Holds::Nothing)
        prefix = (before == 0 ? byteOrderMark : QByteArray()) + m_header;
    else if (held == Holds::UnendedLine && !data.isEmpty())
        prefix = "\r\n";
    data.prepend(prefix);
    if (!kept.isEmpty()) {
        waiting.setMove({m_path, before + prefix.size(), int(kept.size())});
        QString problem;
        if (!WaitingRows::save(m_waitingPath, waiting, problem))
            return problem;
        waitingChanged = true;
    }

    QString problem;
    if (!data.isEmpty()) {
        // One write of everything; the system may take only part of it (a
        // disk that fills up), and then the rest is offered once more, which
        // either completes the rows or tells why it cannot.
        qint64 done = 0;
        while (done < data.size()) {
            const qint64 n = file.write(data.constData() + done, data.size() - done);
            if (n <= 0)
                break;
            done += n;
        }
        if (done < data.size())
            problem = file.errorString();
        else if (!DiskFiles::reachDisk(file))
            problem = qt_error_string();
        if (!problem.isEmpty()) {
            // Whole rows or nothing: a part of a row is taken back, so the
            // file ends where it ended, and the rows wait for the next
            // attempt. The note of their move finds nothing there then.
            file.resize(before);
            DiskFiles::reachDisk(file);
        } else if (before == 0) {
            DiskFiles::folderReachesDisk(m_path);
        }
    }
    if (problem.isEmpty() && !kept.isEmpty()) {
        waiting.takeOut(m_path, int(kept.size()));
        waiting.forgetMove(m_path);
        m_moved += kept.size();
    }
    if (waitingChanged) {
        // Should this fail, the note of the move is still there, and the
        // next attempt finds the rows in the file and takes them out.
        QString unsaved;
        WaitingRows::save(m_waitingPath, waiting, unsaved);
    }
    count(waiting);
    return problem;
}
