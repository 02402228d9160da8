// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/kepttest.h"

#include "platform/diskfiles.h"
#include "results/waitingrows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <utility>

namespace {
// A kept test is a few kilobytes; anything much larger is not one.
constexpr qint64 bytesAtMost = 1024 * 1024;

// A copy killed as it was writing its lock leaves one that names no
// process, which a lock never stale would keep for ever. One that old is
// no copy still starting, and is taken away.
bool brokenLock(QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false;
    const QFileInfo info(lock.fileName());
    return qAbs(info.lastModified().secsTo(QDateTime::currentDateTime())) > 5 && lock.removeStaleLockFile();
}
} // namespace

KeptTest::KeptTest(const QString &path)
    : m_first(path)
{
}

KeptTest::~KeptTest() = default;

QString KeptTest::slotPath(int slot) const
{
    if (slot == 1)
        return m_first;
    const QFileInfo info(m_first);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" %1.").arg(slot) + info.suffix());
}

bool KeptTest::claim()
{
    QDir().mkpath(QFileInfo(m_first).absolutePath());
    // A file that holds a test first, then the first free one: a lock is
    // taken only where it is needed, since each costs about a millisecond.
    for (const bool holdingATest : {true, false}) {
        for (int slot = 1; slot <= copiesAtMost; ++slot) {
            const QFileInfo info(slotPath(slot));
            if (holdingATest && !info.exists() && !info.isSymLink())
                continue;
            auto lock = std::make_unique<QLockFile>(slotPath(slot) + QStringLiteral(".lock"));
            // Held for the whole run: never stale while its copy lives, and
            // taken over once that copy is gone.
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError && brokenLock(*lock))
                lock->tryLock(0);
            if (!lock->isLocked()) {
                if (lock->error() != QLockFile::LockFailedError) {
                    m_problem = QStringLiteral("la cartella %1 non si può scrivere")
                                        .arg(QDir::toNativeSeparators(QFileInfo(m_first).absolutePath()));
                    return false;
                }
                continue;
            }
            // A save that a kill cut short left its new contents beside the
            // file, under a name of their own; only the lock's holder saves.
            WaitingRows::removeLeftovers(slotPath(slot));
            // Another copy may have taken the test and finished it between
            // the look and the lock.
            if (holdingATest && !QFileInfo::exists(slotPath(slot)) && !QFileInfo(slotPath(slot)).isSymLink())
                continue;
            m_lock = std::move(lock);
            m_path = slotPath(slot);
            return true;
        }
    }
    m_problem = QStringLiteral("altre %1 copie del programma sono aperte su questo PC").arg(copiesAtMost);
    return false;
}

KeptTest::Found KeptTest::find()
{
    Found found;
    if (m_path.isEmpty())
        return found;
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return found;
    QByteArray bytes;
    if (info.isSymLink())
        found.why = QStringLiteral("è un collegamento, non un file");
    else if (info.isDir())
        found.why = QStringLiteral("è una cartella");
    else if (!info.isFile())
        found.why = QStringLiteral("non è un file");
    else if (info.size() > bytesAtMost)
        found.why = QStringLiteral("è troppo grande per un test in corso");
    if (found.why.isEmpty()) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            found.problem = file.errorString();
            return found;
        }
        bytes = file.read(bytesAtMost);
        TestState::Snapshot snapshot;
        found.why = TestState::fromJson(bytes, snapshot);
        if (found.why.isEmpty()) {
            found.test = snapshot;
            return found;
        }
    }
    WaitingRows::setFileAside(m_path, found.why, found.setAside, found.problem);
    return found;
}

bool KeptTest::save(const TestState::Snapshot &snapshot)
{
    if (m_path.isEmpty())
        return false;
    return WaitingRows::replaceWhole(m_path, TestState::toJson(snapshot), m_problem);
}

void KeptTest::remove()
{
    if (m_path.isEmpty())
        return;
    if (QFile::remove(m_path))
        DiskFiles::folderReachesDisk(m_path);
}

QString KeptTest::location() const
{
    return QDir::toNativeSeparators(m_path);
}

QString KeptTest::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/prova in corso.json");
}
