// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/appendlock.h"

#include "platform/sharedfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
// Tells this copy's locks from another's on the same PC with the same
// process id (a PC started again, a clone).
const QString &token()
{
    static const QString t = QString::number(QRandomGenerator::system()->generate64(), 16);
    return t;
}

QString field(const QByteArray &bytes, QLatin1StringView name)
{
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith(name.data()) && line.size() > name.size() && line.at(name.size()) == '=')
            return QString::fromUtf8(line.mid(name.size() + 1)).trimmed();
    }
    return QString();
}

// A share may refuse to remove a file another PC has open at that very
// moment: it is asked again, a few times.
bool removeRetried(const QString &path, int tries = 20)
{
    for (int i = 0; i < tries; ++i) {
        if (QFile::remove(path) || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
            return true;
        QThread::msleep(10);
    }
    return false;
}

QString age(qint64 seconds)
{
    if (seconds < 120)
        return seconds == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(seconds);
    return QStringLiteral("%1 minuti").arg(seconds / 60);
}

// This boot of this PC: two PCs never share it, not even clones of one
// disk, which share their machine id. Empty where the system tells none.
QString bootId()
{
#ifdef Q_OS_LINUX
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }();
    return id;
#else
    return QString();
#endif
}

// No process by that number on this PC.
bool processGone(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
#else
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#endif
}

#ifndef Q_OS_WIN
// A copy between making its lock file and writing into it holds the
// system's lock on it.
bool heldBySystem(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
#endif
} // namespace

QByteArray AppendLock::ownText()
{
    return QStringLiteral("Quiz Informatica\ncomputer=%1\nprocesso=%2\navvio=%3\nsegno=%4\nora=%5\n")
            .arg(QSysInfo::machineHostName())
            .arg(QCoreApplication::applicationPid())
            .arg(bootId(), token(), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
            .toUtf8();
}

AppendLock::Holder AppendLock::readHolder(const QString &lockPath)
{
    Holder holder;
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return holder;
    holder.exists = true;
    holder.bytes = file.read(4096);
    holder.written = file.fileTime(QFileDevice::FileModificationTime);
    holder.computer = field(holder.bytes, QLatin1StringView("computer"));
    holder.process = field(holder.bytes, QLatin1StringView("processo")).toLongLong();
    holder.token = field(holder.bytes, QLatin1StringView("segno"));
    holder.boot = field(holder.bytes, QLatin1StringView("avvio"));
    return holder;
}

void AppendLock::clearStale(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    if (!info.isFile() || info.size() != 0
        || std::abs(info.lastModified().msecsTo(QDateTime::currentDateTime())) < 1000)
        return;
#ifdef Q_OS_WIN
    // The toolkit keeps its lock file open without leave to delete it.
    QFile::remove(lockPath);
#else
    if (!heldBySystem(lockPath) && QFileInfo(lockPath).size() == 0)
        ::unlink(QFile::encodeName(lockPath).constData());
#endif
}

AppendLock::AppendLock(const QString &lockPath, int waitMs)
    : m_path(lockPath)
{
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    Holder last;
    for (;;) {
        switch (make()) {
        case Made::Yes:
            m_held = true;
            return;
        case Made::NoRights:
            return;
        case Made::Failed:
            return;
        case Made::Exists:
            break;
        }
        last = readHolder(lockPath);
        if (last.exists && stale(last) && takeAway(last))
            continue;
        if (deadline.hasExpired())
            break;
        // Apart in time, so two PCs that wait for one lock do not knock at
        // once for ever.
        QThread::msleep(5 + QRandomGenerator::global()->bounded(15));
    }
    const QString where = QDir::toNativeSeparators(lockPath);
    const qint64 held = m_offsetKnown && last.written.isValid()
            ? qMax<qint64>(0,
                           last.written.msecsTo(QDateTime::currentDateTimeUtc().addMSecs(m_offsetMs)) / 1000)
            : 0;
    if (!last.computer.isEmpty())
        m_problem = QStringLiteral("il file è occupato da un'altra copia del programma: il file di blocco %1 "
                                   "è del computer %2 (processo %3) da %4")
                            .arg(where, last.computer)
                            .arg(last.process)
                            .arg(age(held));
    else
        m_problem = QStringLiteral("il file è occupato da un'altra copia del programma: il file di blocco %1 "
                                   "non dice di quale computer è, ed è lì da %2")
                            .arg(where, age(held));
}

AppendLock::~AppendLock()
{
    // A lock that stays (a share that keeps refusing) names this copy, which
    // takes it back at its next append; the others, once it is old.
    if (m_held)
        removeRetried(m_path);
}

// Made new, written whole and flushed, or not at all: a lock file is never
// opened again for writing.
AppendLock::Made AppendLock::make()
{
    const QByteArray text = ownText();
#ifdef Q_OS_WIN
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(m_path.utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS || QFileInfo::exists(m_path))
            return Made::Exists;
        if (code == ERROR_ACCESS_DENIED)
            return Made::NoRights;
        m_problem = QStringLiteral("impossibile creare il file di blocco %1: %2")
                            .arg(QDir::toNativeSeparators(m_path), qt_error_string(int(code)));
        return Made::Failed;
    }
    DWORD written = 0;
    const bool ok = WriteFile(h, text.constData(), DWORD(text.size()), &written, nullptr)
            && written == DWORD(text.size()) && FlushFileBuffers(h);
    const DWORD code = ok ? 0 : GetLastError();
    CloseHandle(h);
    const QString why = qt_error_string(int(code));
    m_fault = code == ERROR_UNEXP_NET_ERR || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION;
#else
    const int fd
            = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        if (code == EEXIST)
            return Made::Exists;
        // sshfs tells a lock file that another PC made since this one last
        // looked as a refusal (the server's protocol has no word for "it
        // exists"): only a folder that refuses a file of a name no one else
        // uses refuses the lock.
        if (code == EACCES || code == EPERM)
            return refusesNewFiles() ? Made::NoRights : Made::Exists;
        m_problem = QStringLiteral("impossibile creare il file di blocco %1: %2")
                            .arg(QDir::toNativeSeparators(m_path), qt_error_string(code));
        return Made::Failed;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    const bool ok
            = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) && ::fsync(fd) == 0;
    const int code = ok ? 0 : errno;
    ::close(fd);
    const QString why = qt_error_string(code);
    m_fault = code == EIO || code == EOPNOTSUPP || code == ENOSYS;
#endif
    if (!ok) {
        // Made but not written: the file system takes no bytes.
        removeRetried(m_path);
        m_problem = QStringLiteral("impossibile scrivere il file di blocco %1: %2")
                            .arg(QDir::toNativeSeparators(m_path), why);
        return Made::Failed;
    }
    // Read back: a share that made the file twice over, for two PCs at
    // once, shows only one of them its own text.
    if (readHolder(m_path).bytes == text)
        return Made::Yes;
    return Made::Exists;
}

#ifndef Q_OS_WIN
// Whether the lock's folder refuses to have a file made in it: tried with
// the name of this copy's own that the clock's probe file has, beside the
// lock.
bool AppendLock::refusesNewFiles() const
{
    const QByteArray probe = QFile::encodeName(m_path + QStringLiteral(".ora-") + token());
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EACCES || errno == EPERM;
    ::close(fd);
    removeRetried(QFile::decodeName(probe));
    return false;
}
#endif

// Old by the share's clock; or this copy's own lock that it could not
// remove before; or one of a copy on this PC, in this boot, whose process
// is gone (killed): the next start need not wait for the share's clock.
// After a power cut the PC boots anew, and its old lock waits for that
// clock.
bool AppendLock::stale(const Holder &holder)
{
    if (holder.token == token() && holder.process == QCoreApplication::applicationPid())
        return true;
    if (!holder.computer.isEmpty() && holder.computer == QSysInfo::machineHostName()
        && holder.boot == bootId() && processGone(holder.process))
        return true;
    if (!holder.written.isValid())
        return false;
    if (!m_offsetKnown) {
        // A file made now on the same share bears the share's time.
        const QString probe = m_path + QStringLiteral(".ora-") + token();
        QFile file(probe);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        const QDateTime before = QDateTime::currentDateTimeUtc();
        file.write("ora\n");
        file.close();
        const QDateTime shareNow = QFileInfo(probe).lastModified().toUTC();
        removeRetried(probe);
        if (!shareNow.isValid())
            return false;
        m_offsetMs = before.msecsTo(shareNow);
        m_offsetKnown = true;
    }
    const qint64 ageMs = holder.written.toUTC().msecsTo(QDateTime::currentDateTimeUtc().addMSecs(m_offsetMs));
    if (holder.computer.isEmpty()) {
        // Made, but its text never came: a crash in between, unless a copy
        // is in that very instant.
#ifndef Q_OS_WIN
        if (heldBySystem(m_path))
            return false;
#endif
        // On a share, another PC's lock may look empty for a while, its
        // size seen from a cache: only the share's time tells it is old.
        if (SharedFile::onNetwork(QFileInfo(m_path).absolutePath()))
            return ageMs >= qint64(staleAfterSeconds) * 1000;
        return ageMs >= 1000;
    }
    return ageMs >= qint64(staleAfterSeconds) * 1000;
}

// Removed only while it is still the lock judged old: another PC may have
// taken it away and made its own meanwhile.
bool AppendLock::takeAway(const Holder &holder)
{
    const Holder now = readHolder(m_path);
    if (!now.exists)
        return true;
    if (now.bytes != holder.bytes || now.written != holder.written)
        return false;
    return removeRetried(m_path);
}
