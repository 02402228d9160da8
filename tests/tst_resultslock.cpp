// SPDX-License-Identifier: GPL-3.0-or-later
// The lock file that keeps the PCs of a lab apart on one results file:
// another PC's lock is old by the share's clock, never by this PC's (set
// wrong here with libfaketime, in a probe process); a lock that is not
// old names its file, its PC and its age; and the lock file is never
// opened again for writing (seen with strace), nor does anything pile up
// beside it.
#include "platform/appendlock.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "results/waitingrows.h"
#include "support/waitingfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {
const QString libfaketime = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");

// A lock as a copy on another PC writes it, `age` seconds old by the file
// system's own clock.
void lockOfAnotherPc(const QString &path, int age)
{
    QFile lock(path);
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    lock.write("Quiz "
               "Informatica\ncomputer=LAB-PC07\nprocesso=4242\navvio=altro\nsegno=1f2e\nora=2027-01-04T09:00:"
               "00Z\n");
    lock.close();
    if (age > 0) {
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QVERIFY(lock.setFileTime(QFileInfo(path).lastModified().addSecs(-age),
                                 QFileDevice::FileModificationTime));
    }
}
} // namespace

class TestResultsLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void anotherPcsLock_isOldByTheSharesClockOnly_data();
    void anotherPcsLock_isOldByTheSharesClockOnly();
    void staleLock_isRemovedWithoutOpeningItForWriting();

private:
    std::unique_ptr<WaitingFolder> m_f;
};

void TestResultsLock::init()
{
    m_f = std::make_unique<WaitingFolder>();
    QVERIFY(m_f->folder.isValid());
    QVERIFY(QDir().mkpath(m_f->stick()));
}

void TestResultsLock::anotherPcsLock_isOldByTheSharesClockOnly_data()
{
    QTest::addColumn<QString>("pcClock");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("taken");
    QTest::addRow("made just now, this PC's clock right") << QStringLiteral("+0") << 0 << false;
    QTest::addRow("made just now, this PC's clock 120 s fast") << QStringLiteral("+120") << 0 << false;
    QTest::addRow("a minute old, this PC's clock right") << QStringLiteral("+0") << 60 << true;
    QTest::addRow("a minute old, this PC's clock 120 s slow") << QStringLiteral("-120") << 60 << true;
}

// A lock is old after half a minute. This PC's clock, wrong by two
// minutes either way, changes nothing: a fresh lock is waited for and
// named, with its PC and its age; an old one is taken, and the row goes
// in.
void TestResultsLock::anotherPcsLock_isOldByTheSharesClockOnly()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, pcClock);
    QFETCH(int, age);
    QFETCH(bool, taken);
    if (!QFileInfo::exists(libfaketime))
        QSKIP("libfaketime is missing (faketime): run scripts/install-deps.sh test");
    const QString lock = m_f->target() + QStringLiteral(".lock");
    lockOfAnotherPc(lock, age);
    QProcessEnvironment clock;
    clock.insert(QStringLiteral("LD_PRELOAD"), libfaketime);
    clock.insert(QStringLiteral("FAKETIME"), pcClock == u"+0" ? QStringLiteral("+0") : pcClock + u's');
    clock.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    QProcess probe;
    m_f->startProbe(probe, {QStringLiteral("check")}, clock);
    QVERIFY(probe.waitForFinished(60000));
    const QStringList said = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(said.size(), 2);
    if (taken) {
        QCOMPARE(said.at(0), QStringLiteral("check ok: "));
        QCOMPARE(said.at(1), QStringLiteral("unwritten 0"));
        QCOMPARE(column(rowsOf(m_f->target()), 1), QStringList{QStringLiteral("CONTROLLO")});
        // Neither the lock nor the file that told the share's time is left.
        QCOMPARE(QDir(m_f->stick()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("gara.csv")});
        return;
    }
    QVERIFY2(said.at(0).startsWith(QStringLiteral("check failed: il file è occupato da un'altra copia del "
                                                  "programma: il file di blocco %1 è del computer LAB-PC07 "
                                                  "(processo 4242) da ")
                                           .arg(lock)),
             qPrintable(said.at(0)));
    // Its age by the share's clock: a second or two, not two minutes.
    static const QRegularExpression seconds(QStringLiteral("da (\\d+) second[io]$"));
    const QRegularExpressionMatch m = seconds.match(said.at(0));
    QVERIFY2(m.hasMatch(), qPrintable(said.at(0)));
    QVERIFY2(m.captured(1).toInt() < AppendLock::staleAfterSeconds, qPrintable(said.at(0)));
    QCOMPARE(said.at(1), QStringLiteral("unwritten 1"));
    QVERIFY(QFile::exists(lock));
    QCOMPARE(QDir(m_f->stick()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("gara.csv.lock")});
#else
    QSKIP("libfaketime is Linux's");
#endif
}

// gvfs refuses to open a file for writing that another PC has open, which
// left the toolkit's stale-lock removal piling up lock files. The lock file
// is only ever made new: every open of it that may write also creates it,
// exclusively.
void TestResultsLock::staleLock_isRemovedWithoutOpeningItForWriting()
{
#ifdef Q_OS_LINUX
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is missing: run scripts/install-deps.sh test");
    const QString lock = m_f->target() + QStringLiteral(".lock");
    lockOfAnotherPc(lock, 3600);
    const QString log = m_f->folder.filePath(QStringLiteral("trace"));
    QProcess traced;
    traced.setProcessEnvironment(m_f->environment());
    traced.start(strace,
                 {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                  QStringLiteral("trace=open,openat,creat"), QStringLiteral("-o"), log,
                  QStringLiteral(RESULTS_PROBE), QStringLiteral("append"), QStringLiteral("3"),
                  QStringLiteral("VECCHIO"), QStringLiteral("--risultati"), m_f->target()});
    QVERIFY(traced.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(traced.readAllStandardOutput()).trimmed(), QStringLiteral("all written"));
    QCOMPARE(column(rowsOf(m_f->target()), 1), QStringList(3, QStringLiteral("VECCHIO")));
    QFile trace(log);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    int opens = 0;
    for (const QByteArray &line : trace.readAll().split('\n')) {
        if (!line.contains(QFile::encodeName(lock) + '"'))
            continue;
        ++opens;
        if (line.contains("O_WRONLY") || line.contains("O_RDWR"))
            QVERIFY2(line.contains("O_CREAT") && line.contains("O_EXCL"), line.constData());
    }
    QVERIFY(opens > 3);
    QCOMPARE(QDir(m_f->stick()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("gara.csv")});
#else
    QSKIP("strace is Linux's");
#endif
}

QTEST_GUILESS_MAIN(TestResultsLock)
#include "tst_resultslock.moc"
