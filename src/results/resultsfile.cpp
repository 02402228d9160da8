// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
const QByteArray byteOrderMark("\xEF\xBB\xBF");

// Until this returns, the bytes may sit in the system's cache, where a power
// cut loses them.
bool reachDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A new file's name lives in its folder: on POSIX systems the folder is
// flushed too, or a power cut could leave the data without the name.
void folderReachesDisk(const QString &path)
{
#ifndef Q_OS_WIN
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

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

QString lockProblem(const QLockFile &lock, const QString &lockPath)
{
    const QString where = QDir::toNativeSeparators(lockPath);
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return QStringLiteral("il file è occupato da un'altra copia del programma (%1)").arg(where);
    case QLockFile::PermissionError:
        return QStringLiteral("permesso negato per il file di blocco %1").arg(where);
    default:
        return QStringLiteral("impossibile creare il file di blocco %1").arg(where);
    }
}
} // namespace

ResultsFile::ResultsFile(const QString &path, const QString &header)
    : m_path(path)
    , m_header(header.toUtf8())
{
}

QString ResultsFile::location() const
{
    return QDir::toNativeSeparators(m_path);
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

QString ResultsFile::open()
{
    return appendBytes(QByteArray());
}

// The file is opened first, so that a missing folder or a refused file is
// told in the system's words; the lock then keeps every other copy of the
// program out from the size read to the flush.
QString ResultsFile::appendBytes(const QByteArray &bytes)
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return file.errorString();

    const QString lockPath = m_path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(lockWaitMs))
        return lockProblem(lock, lockPath);

    // Only now is the end of the file ours. Windows knows no appending
    // writes: the toolkit places the file's position at its end when it
    // opens it, which another copy may have moved since, so the position is
    // set again under the lock (on POSIX every write appends anyway).
    const qint64 before = file.size();
    if (!file.seek(before))
        return file.errorString();
    const Holds held = holds(m_path, before);
    QByteArray data = bytes;
    if (held == Holds::Nothing)
        data.prepend((before == 0 ? byteOrderMark : QByteArray()) + m_header);
    else if (held == Holds::UnendedLine && !data.isEmpty())
        data.prepend("\r\n");
    if (data.isEmpty())
        return QString();

    // One write of everything; the system may take only part of it (a disk
    // that fills up), and then the rest is offered once more, which either
    // completes the row or tells why it cannot.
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
    else if (!reachDisk(file))
        problem = qt_error_string();

    if (!problem.isEmpty()) {
        // Whole rows or nothing: a part of a row is taken back, so the file
        // ends where it ended, and the row waits for the next attempt.
        file.resize(before);
        reachDisk(file);
        return problem;
    }
    if (before == 0)
        folderReachesDisk(m_path);
    return QString();
}
