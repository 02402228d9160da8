// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A whole file read once, as the staff named it: a regular file only (never
// a folder, a FIFO that would wait for a writer, or a device that never
// ends), at most a given size, and the same after the read as before it.
// Errors are in Italian and name the file.
namespace FileBytes {

struct Read
{
    QByteArray bytes;
    QString error; // empty when `bytes` is the whole file
};

Read read(const QString &path, qint64 atMost, const std::function<void()> &afterRead = {});

} // namespace FileBytes
