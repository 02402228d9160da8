// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/appendlock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_WIN
// Windows locks byte ranges and keeps others from writing into a locked
// one: the range locked lies far beyond any results file's end.
OVERLAPPED farRange()
{
    OVERLAPPED where{};
    where.Offset = 0;
    where.OffsetHigh = 0x7FFFFFFF;
    return where;
}
#endif
} // namespace

void AppendLock::clearStale(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    // The toolkit writes its holder's name an instant after it makes the
    // file: one a second old is empty for good.
    if (!info.isFile() || info.size() != 0
        || std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime())) < 1000)
        return;
#ifdef Q_OS_WIN
    // The toolkit keeps its lock file open without leave to delete it.
    QFile::remove(lockPath);
#else
    // The toolkit also holds the system's lock on its lock file.
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFileInfo(lockPath).size() == 0)
        ::unlink(QFile::encodeName(lockPath).constData());
    ::close(fd);
#endif
}

AppendLock::AppendLock(QFile &file, const QString &lockPath, int waitMs)
    : m_file(file)
    , m_lockFile(lockPath)
{
    const QDeadlineTimer deadline(waitMs);
    clearStale(lockPath);
    const QString where = QDir::toNativeSeparators(lockPath);
    if (!m_lockFile.tryLock(waitMs)) {
        switch (m_lockFile.error()) {
        case QLockFile::LockFailedError:
            m_problem = QStringLiteral("il file è occupato da un'altra copia del programma (%1)").arg(where);
            return;
        case QLockFile::PermissionError:
            // No lock file where files may not be made: the system's lock
            // below is enough.
            break;
        default:
            m_problem = QStringLiteral("impossibile creare il file di blocco %1").arg(where);
            return;
        }
    }
    if (!lockOpenFile(int(deadline.remainingTime())))
        m_problem = QStringLiteral("il file è occupato da un'altra copia del programma (%1)")
                            .arg(QDir::toNativeSeparators(file.fileName()));
}

AppendLock::~AppendLock()
{
    if (m_fileLocked)
        unlockOpenFile();
}

// flock() rather than fcntl(): its lock belongs to this open file, so the
// file opened again for reading and closed under it leaves it in place.
bool AppendLock::lockOpenFile(int waitMs)
{
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    for (;;) {
#ifdef Q_OS_WIN
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_file.handle()));
        OVERLAPPED where = farRange();
        m_fileLocked = handle != INVALID_HANDLE_VALUE
                && LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
#else
        m_fileLocked = ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0;
        // A file system that knows no such locks leaves the lock file alone
        // to keep the copies apart, as before.
        if (!m_fileLocked && errno != EWOULDBLOCK && errno != EINTR)
            return m_lockFile.isLocked();
#endif
        if (m_fileLocked || deadline.hasExpired())
            return m_fileLocked;
        QThread::msleep(5);
    }
}

void AppendLock::unlockOpenFile()
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_file.handle()));
    OVERLAPPED where = farRange();
    UnlockFileEx(handle, 0, 1, 0, &where);
#else
    ::flock(m_file.handle(), LOCK_UN);
#endif
    m_fileLocked = false;
}
