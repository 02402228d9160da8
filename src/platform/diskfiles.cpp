// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/diskfiles.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

bool DiskFiles::reachDisk(QFileDevice &file)
{
    // Qt's own buffer must reach the system first: the calls below flush only what the system
    // already holds.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void DiskFiles::folderReachesDisk(const QString &path)
{
#ifndef Q_OS_WIN
    // The folder holding the file: "/a" for "/a/b.txt".
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY);
    // A folder that cannot be opened is passed over, and the caller is not told.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}
