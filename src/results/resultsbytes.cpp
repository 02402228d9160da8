// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsbytes.h"

#include "platform/sharedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace ResultsBytes {

namespace {
// Looks at a file's bytes without relying on the size the system tells. The file readers first ask
// SharedFile for an uncached read and, where that does not succeed, open the file themselves,
// unbuffered. ends() finds where an append starts, readAt() gives back a stretch, and the two
// holds functions compare bytes with what is there. Nothing is kept between calls, so each answer
// comes from a new read.
constexpr qint64 chunk = 64 * 1024;
const QByteArray byteOrderMark("\xEF\xBB\xBF");

// Reads on from where the file is until it gives no more.
qint64 readToEnd(QFile &file, char &last)
{
    // `last` stays as it was when nothing more comes, so a caller that has already read a byte
    // puts it there first.
    for (;;) {
        const QByteArray more = file.read(chunk);
        if (more.isEmpty())
            return file.pos();
        last = more.back();
    }
}
} // namespace

Ends ends(const QString &path)
{
    Ends found;
    QByteArray tail;
    const qint64 seen = QFileInfo(path).size();
    // Past the size told, as far as the file goes; from its start when the
    // size told is longer than the file.
    if (SharedFile::readUncached(path, qMax<qint64>(0, seen - 1), -1, tail)) {
        // With a size told of 100 the read starts at 99: one byte back puts the end at 100, 21
        // bytes put it at 120. Starting one byte early gives the last byte even when nothing
        // follows.
        qint64 from = qMax<qint64>(0, seen - 1);
        if (tail.isEmpty() && seen > 0 && SharedFile::readUncached(path, 0, -1, tail))
            from = 0;
        if (SharedFile::readUncached(path, 0, byteOrderMark.size(), found.head)) {
            found.end = from + tail.size();
            found.last = tail.isEmpty() ? char(0) : tail.back();
            return found;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        found.problem = file.errorString();
        return found;
    }
    found.head = file.read(byteOrderMark.size());
    const qint64 told = file.size();
    // The size told may be an old cache's, either way: longer than the
    // file (its last byte then does not come) or shorter (more comes).
    if (told > 0 && file.seek(told - 1)) {
        const QByteArray lastByte = file.read(1);
        if (lastByte.size() == 1) {
            found.last = lastByte.front();
            found.end = readToEnd(file, found.last);
            return found;
        }
    }
    file.seek(0);
    found.end = readToEnd(file, found.last);
    return found;
}

QByteArray readAt(const QString &path, qint64 offset, qint64 n, bool *failed)
{
    if (failed)
        *failed = false;
    QByteArray uncached;
    if (SharedFile::readUncached(path, offset, n, uncached))
        return uncached;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(offset)) {
        if (failed)
            *failed = true;
        return QByteArray();
    }
    QByteArray out;
    // One read may bring less than was asked for, so it goes on until `n` bytes are there or a
    // read comes back empty.
    while (out.size() < n) {
        const QByteArray more = file.read(n - out.size());
        if (more.isEmpty()) {
            if (failed)
                *failed = file.error() != QFileDevice::NoError;
            break;
        }
        out += more;
    }
    return out;
}

bool holdsAt(const QString &path, qint64 offset, const QByteArray &bytes)
{
    return offset >= 0 && readAt(path, offset, bytes.size()) == bytes;
}

bool holdsAnywhere(const QString &path, const QByteArray &bytes)
{
    QByteArray uncached;
    if (SharedFile::readUncached(path, 0, -1, uncached))
        return uncached.contains(bytes);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // Gathered whole before the search, so that bytes lying across two chunks are found too.
    QByteArray all;
    for (QByteArray more = file.read(chunk); !more.isEmpty(); more = file.read(chunk))
        all += more;
    return all.contains(bytes);
}

bool folderLooksEmpty(const QString &folder)
{
    const QStringList names
            = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The results file's own lock may already lie here when the folder is looked at again under
    // that lock, so "risultati.csv.lock" must not make it look used.
    for (const QString &name : names) {
        if (!name.endsWith(QStringLiteral(".lock")) && !name.contains(QStringLiteral(".lock.ora-")))
            return false;
    }
    return true;
}

} // namespace ResultsBytes
