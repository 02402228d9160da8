// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sharedfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QThread>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif
#include <unistd.h>
#endif

namespace SharedFile {

QString lastError()
{
    return qt_error_string(-1);
}

#ifdef Q_OS_LINUX
namespace {
// fstab writes blanks and backslashes in octal.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return QFile::decodeName(out);
}

bool networkType(const QByteArray &type)
{
    static const QList<QByteArray> network{"cifs", "smb3", "smbfs", "nfs", "nfs4", "sshfs", "davfs", "9p"};
    return network.contains(type) || type.startsWith("fuse");
}

quint64 deviceOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_dev) : 0;
}
} // namespace

bool onNetwork(const QString &folder)
{
    struct statfs info
    {
    };
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // FUSE, NFS, CIFS (SMB 1 and 2/3), 9p, Coda, AFS.
    constexpr unsigned long network[] = {0x65735546UL, 0x6969UL,     0xFF534D42UL, 0xFE534D42UL,
                                         0x517BUL,     0x01021997UL, 0x73757245UL, 0x5346414FUL};
    for (const unsigned long type : network) {
        if ((unsigned long)(info.f_type) == type)
            return true;
    }
    return false;
}

bool shareNotMounted(const QString &folder, const QString &fstab)
{
    QFile table(fstab);
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QString inside = QDir::cleanPath(folder);
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields.first().startsWith('#') || !networkType(fields.at(2)))
            continue;
        const QString point = QDir::cleanPath(unescaped(fields.at(1)));
        if (point == u'/' || (inside != point && !inside.startsWith(point + u'/')))
            continue;
        // Mounted, the point is another device than the folder it is in.
        const quint64 here = deviceOf(point);
        if (here != 0 && here == deviceOf(QFileInfo(point).absolutePath()))
            return true;
    }
    return false;
}

bool readUncached(const QString &path, qint64 offset, qint64 most, QByteArray &bytes)
{
    bytes.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Direct reads want the buffer, the offset and the length aligned to
    // the disk's blocks on a local file system.
    constexpr qint64 block = 4096;
    constexpr qint64 chunk = 64 * 1024;
    void *buffer = std::aligned_alloc(std::size_t(block), std::size_t(chunk));
    bool ok = buffer != nullptr;
    qint64 at = (offset / block) * block;
    const qint64 skip = offset - at;
    QByteArray all;
    while (ok && (most < 0 || all.size() < skip + most)) {
        const ssize_t n = ::pread(fd, buffer, std::size_t(chunk), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        all.append(static_cast<const char *>(buffer), qsizetype(n));
        at += n;
        if (n < chunk)
            break;
    }
    std::free(buffer);
    ::close(fd);
    if (!ok)
        return false;
    bytes = all.mid(skip, most < 0 ? -1 : most);
    return true;
}
#else
bool onNetwork(const QString &folder)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    if (native.startsWith(QStringLiteral("\\\\")))
        return true;
    const QString root = native.left(3);
    return GetDriveTypeW(reinterpret_cast<const wchar_t *>(root.utf16())) == DRIVE_REMOTE;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool shareNotMounted(const QString &, const QString &)
{
    return false;
}

bool readUncached(const QString &, qint64, qint64, QByteArray &bytes)
{
    bytes.clear();
    return false;
}
#endif

#ifdef Q_OS_WIN
namespace {
HANDLE handleOf(void *h)
{
    return static_cast<HANDLE>(h);
}

// Windows locks byte ranges and keeps others from writing into a locked
// one: the range locked lies far beyond any results file's end.
OVERLAPPED farRange()
{
    OVERLAPPED where{};
    where.OffsetHigh = 0x7FFFFFFF;
    return where;
}

OVERLAPPED at(qint64 offset)
{
    OVERLAPPED where{};
    where.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
    where.OffsetHigh = DWORD(quint64(offset) >> 32);
    return where;
}
} // namespace

Place placeOf(const QString &folder)
{
    Place place;
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(folder.utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return place;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info)) {
        place.known = true;
        place.device = info.dwVolumeSerialNumber;
        place.node = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    CloseHandle(h);
    return place;
}

bool Writer::open(const QString &path, bool create)
{
    close();
    // Others read and write the file meanwhile: a spreadsheet's copy, the
    // other copies of the program.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail();
        return false;
    }
    m_handle = h;
    return true;
}

bool Writer::lock(int waitMs)
{
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    for (;;) {
        OVERLAPPED where = farRange();
        m_locked = LockFileEx(handleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                              0, &where);
        if (m_locked)
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

// The redirector asks the server each time it opens a file.
void Writer::forgetCachedSize() { }

bool Writer::writeAt(qint64 offset, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        OVERLAPPED where = at(offset + done);
        DWORD n = 0;
        const DWORD chunk = DWORD(qMin<qint64>(data.size() - done, 1 << 20));
        if (!WriteFile(handleOf(m_handle), data.constData() + done, chunk, &n, &where) || n == 0) {
            fail();
            return false;
        }
        done += n;
    }
    return true;
}

bool Writer::reachDisk()
{
    if (FlushFileBuffers(handleOf(m_handle)))
        return true;
    fail();
    return false;
}

bool Writer::resize(qint64 size)
{
    LARGE_INTEGER to{};
    to.QuadPart = size;
    return SetFilePointerEx(handleOf(m_handle), to, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(m_handle));
}

void Writer::fail()
{
    const DWORD code = GetLastError();
    m_problem = qt_error_string(int(code));
    // The redirector's own failures, not the disk's or the rights'.
    m_fault = code == ERROR_UNEXP_NET_ERR || code == ERROR_NETNAME_DELETED || code == ERROR_NOT_SUPPORTED
            || code == ERROR_INVALID_FUNCTION;
}

void Writer::close()
{
    if (!m_handle)
        return;
    if (m_locked) {
        OVERLAPPED where = farRange();
        UnlockFileEx(handleOf(m_handle), 0, 1, 0, &where);
        m_locked = false;
    }
    CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
}
#else
Place placeOf(const QString &folder)
{
    Place place;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        place.known = true;
        place.device = quint64(info.st_dev);
        place.node = quint64(info.st_ino);
    }
    return place;
}

bool Writer::open(const QString &path, bool create)
{
    close();
    // No O_APPEND: network file systems append where they last saw the end
    // (or refuse it outright), so the caller writes at the end it found.
    int flags = O_WRONLY | O_CLOEXEC;
    if (create)
        flags |= O_CREAT;
    do {
        m_fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    } while (m_fd < 0 && errno == EINTR);
    // gvfs opens an existing file for writing only to append to it, at the
    // end it finds as it opens it: with the lock held that is the end the
    // caller finds too, and the read-back tells whether it was.
    if (m_fd < 0 && errno == EOPNOTSUPP) {
        m_fd = ::open(QFile::encodeName(path).constData(), flags | O_APPEND, 0666);
        m_appending = m_fd >= 0;
    }
    if (m_fd < 0) {
        fail();
        return false;
    }
    return true;
}

// flock() rather than fcntl(): its lock belongs to this open file, so the
// file opened again for reading and closed under it leaves it in place.
bool Writer::lock(int waitMs)
{
    const QDeadlineTimer deadline(qMax(waitMs, 0));
    for (;;) {
        m_locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
        if (m_locked)
            return true;
        // A file system that knows no such locks leaves the lock file alone
        // to keep the copies apart.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

void Writer::forgetCachedSize()
{
    // Failing (a file of another user's, on a share), it leaves the cache
    // as it was: the read-back still catches what that costs.
    ::futimens(m_fd, nullptr);
}

bool Writer::writeAt(qint64 offset, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n
                = ::pwrite(m_fd, data.constData() + done, size_t(data.size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write the system took none of, with no reason given, is a
            // full disk.
            if (n == 0)
                errno = ENOSPC;
            fail();
            return false;
        }
        done += n;
    }
    return true;
}

bool Writer::reachDisk()
{
    if (::fsync(m_fd) == 0)
        return true;
    fail();
    return false;
}

bool Writer::resize(qint64 size)
{
    return ::ftruncate(m_fd, off_t(size)) == 0;
}

void Writer::fail()
{
    const int code = errno;
    m_problem = qt_error_string(code);
    // smbnetfs answers EIO where it cannot do what was asked; EOPNOTSUPP
    // (ENOTSUP) and ENOSYS come from file systems without the call at all.
    m_fault = code == EIO || code == EOPNOTSUPP || code == ENOSYS;
}

void Writer::close()
{
    if (m_fd < 0)
        return;
    if (m_locked) {
        ::flock(m_fd, LOCK_UN);
        m_locked = false;
    }
    ::close(m_fd);
    m_fd = -1;
}
#endif

Writer::~Writer()
{
    close();
}

} // namespace SharedFile
