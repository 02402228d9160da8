// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReportOutput {

namespace {
// The writer puts the document's information first, right after the
// header line; a few kilobytes hold it with any title.
constexpr qint64 headBytes = 4096;

QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

// The first name of "stem-N.pdf", N from 2, that nothing holds.
QString freeName(const QFileInfo &target)
{
    const QDir dir = target.absoluteDir();
    QString stem = target.completeBaseName();
    if (stem.isEmpty())
        stem = QStringLiteral("rapporto");
    for (int n = 2;; ++n) {
        const QString name = dir.filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return QDir::toNativeSeparators(name);
    }
}

QString whyNot(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("è una cartella");
    if (!info.isFile())
        return QStringLiteral("non è un file ordinario");
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("c'è già un file che non si può leggere (%1)").arg(file.errorString());
    const QByteArray head = file.read(headBytes);
    if (isReport(head))
        return {};
    if (head.isEmpty())
        return QStringLiteral("c'è già un file, vuoto, che non è un rapporto di Quiz Informatica");
    if (head.startsWith("%PDF-"))
        return QStringLiteral("c'è già un PDF che non è un rapporto di Quiz Informatica");
    const QByteArray bare = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    if (bare.startsWith("Data e ora"))
        return QStringLiteral("è un file dei risultati");
    return QStringLiteral("c'è già un file che non è un rapporto di Quiz Informatica");
}
} // namespace

QString creator()
{
    return QStringLiteral("Quiz Informatica - rapporto dei risultati");
}

bool isReport(const QByteArray &head)
{
    if (!head.startsWith("%PDF-"))
        return false;
    return head.contains(QByteArray("/Creator (") + utf16(creator()) + ')');
}

Check check(const QString &path)
{
    QFileInfo info(path);
    // A link is judged by the file it leads to, which is what a write
    // through it replaces.
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (target.isEmpty())
            return {QStringLiteral("è un collegamento a un file che non esiste"), freeName(info)};
        info = QFileInfo(target);
    }
    if (!info.exists())
        return {};
    const QString why = whyNot(info);
    if (why.isEmpty())
        return {};
    return {why, freeName(QFileInfo(path))};
}

} // namespace ReportOutput
