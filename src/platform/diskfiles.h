// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFileDevice;
class QString;

// Until these return, what was written may sit in the system's cache, where a
// power cut loses it.
namespace DiskFiles {

// Flushes the file's bytes to the disk; false when the system could not.
bool reachDisk(QFileDevice &file);

// A new file's name, or a rename, lives in its folder: on POSIX systems the
// folder of `path` is flushed too, or a power cut could leave the data
// without its name, or bring an old file back. Nothing to do on Windows.
void folderReachesDisk(const QString &path);

} // namespace DiskFiles
