// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/documentopener.h"

#include <QDesktopServices>
#include <QList>
#include <QProcess>
#include <QUrl>

bool DesktopDocumentOpener::open(const QString &path)
{
    // A file URL hands the path to the desktop as data: no shell ever sees it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

#ifndef Q_OS_WIN
namespace {
// How long xdg-open has to say that nothing takes the file. Without a
// desktop of its own it runs the viewer it finds in the foreground and
// ends only when the viewer closes; with none it fails at once.
constexpr int verdictMs = 5000;

// The runs of xdg-open still going, with the viewer they started: never
// deleted, because deleting a QProcess kills what it runs.
QList<QProcess *> &stillRunning()
{
    static auto *runs = new QList<QProcess *>;
    return *runs;
}
} // namespace
#endif

bool DetachedDocumentOpener::open(const QString &path)
{
#ifdef Q_OS_WIN
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#else
    // Its status says whether anything took the file (3 or 4 when no
    // program handles it), which a detached start never learns. Nothing is
    // read from it, so it and the viewer write where the report does.
    auto *xdg = new QProcess;
    xdg->setProcessChannelMode(QProcess::ForwardedChannels);
    xdg->setStandardInputFile(QProcess::nullDevice());
    // The path is one argument of xdg-open's, never read by a shell.
    xdg->start(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(path).toString()});
    if (!xdg->waitForStarted()) {
        delete xdg;
        return false;
    }
    if (!xdg->waitForFinished(verdictMs)) {
        stillRunning().append(xdg);
        return true;
    }
    const bool opened = xdg->exitStatus() == QProcess::NormalExit && xdg->exitCode() == 0;
    delete xdg;
    return opened;
#endif
}
