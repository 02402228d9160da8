// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/documentopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool DesktopDocumentOpener::open(const QString &path)
{
    // A file URL hands the path to the desktop as data: no shell ever sees it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DetachedDocumentOpener::open(const QString &path)
{
#ifdef Q_OS_WIN
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#else
    // The path is one argument of xdg-open's, never read by a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(path).toString()});
#endif
}
