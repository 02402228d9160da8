// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/documentopener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopDocumentOpener::open(const QString &path)
{
    // A file URL hands the path to the desktop as data: no shell ever sees it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
