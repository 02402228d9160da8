// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filebytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileBytes {

namespace {
// What a file looked like: a change to it between two looks is a change
// while it was read.
struct Look
{
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds where the system keeps them
    bool regular = false;
    bool directory = false;

    friend bool operator==(const Look &, const Look &) = default;
};

QString named(const QString &path)
{
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));
}

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(double(bytes) / (1024 * 1024), 'f', 1)
            + QStringLiteral(" MB");
}

#ifdef Q_OS_UNIX
Look look(int fd)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            S_ISREG(st.st_mode), S_ISDIR(st.st_mode)};
}
#else
Look look(const QString &path)
{
    QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000, info.isFile(), info.isDir()};
}
#endif

QString kindError(const QString &path, const Look &seen)
{
    if (seen.directory)
        return QStringLiteral("%1 è una cartella, non un file di domande.").arg(named(path));
    return QStringLiteral("%1 non è un file normale (è una FIFO, un dispositivo o simile): indicate un file "
                          "di testo salvato su disco.")
            .arg(named(path));
}
} // namespace

Read read(const QString &path, qint64 atMost, const std::function<void()> &afterRead)
{
    Read out;
    if (!QFileInfo::exists(path)) {
        out.error = QStringLiteral("il file %1 non esiste.").arg(named(path));
        return out;
    }
    QFile file(path);
#ifdef Q_OS_UNIX
    // Opened without waiting, so that a FIFO answers at once instead of
    // holding the program until someone writes to it; what was opened is then
    // looked at, not the name, which could have changed in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.error = QStringLiteral("il file %1 non si può aprire: %2.")
                            .arg(named(path), qt_error_string(errno));
        return out;
    }
    const Look before = look(fd);
    if (!before.regular) {
        ::close(fd);
        out.error = kindError(path, before);
        return out;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const auto after = [&file] { return look(file.handle()); };
#else
    const Look before = look(path);
    if (!before.regular) {
        out.error = kindError(path, before);
        return out;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("il file %1 non si può aprire: %2.").arg(named(path), file.errorString());
        return out;
    }
    const auto after = [&path] { return look(path); };
#endif
    if (before.size > atMost) {
        QString size = megabytes(before.size);
        QString most = megabytes(atMost);
        // Just over the limit the two round alike: then the bytes tell them apart.
        if (size == most) {
            const QLocale italian(QLocale::Italian, QLocale::Italy);
            size += QStringLiteral(" (%1 byte)").arg(italian.toString(before.size));
            most += QStringLiteral(" (%1 byte)").arg(italian.toString(atMost));
        }
        out.error = QStringLiteral("il file %1 è di %2: un file di domande ne occupa al massimo %3.")
                            .arg(named(path), size, most);
        return out;
    }
    // One byte more than allowed tells a file that grew past the limit.
    out.bytes = file.read(atMost + 1);
    if (file.error() != QFileDevice::NoError) {
        out.error = QStringLiteral("il file %1 non si può leggere: %2.").arg(named(path), file.errorString());
        out.bytes.clear();
        return out;
    }
    if (afterRead)
        afterRead();
    if (after() != before || out.bytes.size() != before.size) {
        out.error = QStringLiteral("il file %1 è cambiato mentre veniva letto: aspettate che sia salvato del "
                                   "tutto e riprovate.")
                            .arg(named(path));
        out.bytes.clear();
    }
    return out;
}

} // namespace FileBytes
