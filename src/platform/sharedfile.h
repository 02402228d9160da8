// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A file that other PCs may write too, through a network file system that
// may keep a stale idea of its end: every write goes to an offset the
// caller found and chose, never to "the end" as the system believes it
// (O_APPEND on POSIX, the position at open time on Windows), and is
// flushed to the disk before it counts.
namespace SharedFile {

// Where a folder lives: its file system (the device) and the folder itself
// on it. A share pulled from its mount point leaves the bare mount point
// behind, on the PC's own disk: another device.
struct Place
{
    bool known = false;
    quint64 device = 0;
    quint64 node = 0;
};
Place placeOf(const QString &folder);

// Whether `folder` is on a network file system or a FUSE mount, which may
// show a file's size and time from a cache of their own for seconds.
bool onNetwork(const QString &folder);

// Whether `folder` lies in a share that `fstab` (the system's table of
// mounts) mounts there, with nothing mounted now: the server was away when
// the PC started ("nofail"), and the folder is the bare mount point on
// this PC's own disk. Linux's; false elsewhere.
bool shareNotMounted(const QString &folder, const QString &fstab = QStringLiteral("/etc/fstab"));

// The system's name for the last failure, as Qt's own files put it.
QString lastError();

// The bytes of `path` from `offset` to its end (at most `most` of them, -1
// for all), read past any cache: a FUSE mount (sshfs) tells the size it
// saw last, and reads through the kernel's cache stop there, while a file
// another PC wrote since is longer. On Linux the file is read with
// O_DIRECT, which FUSE passes on to the file system as it is asked. False
// where it cannot be read so; then only a plain read is left.
bool readUncached(const QString &path, qint64 offset, qint64 most, QByteArray &bytes);

class Writer
{
public:
    Writer() = default;
    ~Writer();
    Q_DISABLE_COPY_MOVE(Writer)

    // Opens `path` for writing, neither truncated nor appending (unless
    // the file system opens files for nothing else, as gvfs does: its
    // writes then go where it found the end); `create`: makes it when it
    // is missing. False with problem() set.
    bool open(const QString &path, bool create);
    // The system's own lock on the open file, which copies on this PC (and
    // file systems that pass it on) respect: false when another holds it
    // for `waitMs`. A file system without such locks counts as locked.
    bool lock(int waitMs);
    // Makes the file system forget what it keeps of the file's size: a
    // FUSE mount (sshfs) keeps it for seconds, and knows nothing of what
    // other PCs wrote meanwhile. Setting the file's time to now, as the
    // write will anyway, makes it ask the server again.
    void forgetCachedSize();
    // All of `data` at `offset`, or false.
    bool writeAt(qint64 offset, const QByteArray &data);
    // To the disk; false when the system could not.
    bool reachDisk();
    // Cuts the file back to `size` bytes.
    bool resize(qint64 size);

    const QString &problem() const { return m_problem; }
    // The last failure was the file system's own (an input/output error,
    // an operation it does not support), not a full disk or a refusal: it
    // cannot be written safely.
    bool fileSystemFault() const { return m_fault; }

private:
    void fail();
    void close();

#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    bool m_locked = false;
    bool m_appending = false; // the file system writes only at the end
    bool m_fault = false;
    QString m_problem;
};

} // namespace SharedFile
